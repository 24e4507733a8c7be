import { invoke } from '$lib/ipc';

function withProgram(args: Record<string, unknown>, program?: string): Record<string, unknown> {
	return program === undefined ? args : { ...args, with: program };
}

/** Opens a web address in the default browser, or in `program` when given. */
export async function openUrl(url: string, program?: string): Promise<void> {
	await invoke('plugin:opener|open_url', withProgram({ url }, program));
}

/** Opens a file or folder with its default handler, or with `program` when given. */
export async function openPath(path: string, program?: string): Promise<void> {
	await invoke('plugin:opener|open_path', withProgram({ path }, program));
}

/** Shows the given items selected in the file manager. */
export async function revealItemInDir(paths: string | string[]): Promise<void> {
	await invoke('plugin:opener|reveal_item_in_dir', { paths: Array.isArray(paths) ? paths : [paths] });
}
