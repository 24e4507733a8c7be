import { invoke } from '$lib/ipc';

export async function writeText(text: string): Promise<void> {
	await invoke('plugin:clipboard-manager|write_text', { text });
}

export function readText(): Promise<string> {
	return invoke('plugin:clipboard-manager|read_text');
}
