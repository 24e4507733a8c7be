import { writeText } from '$lib/api/clipboard';
import * as host from '$lib/api/host';
import { openUrl } from '$lib/api/opener';
import { linkStore, type LinkItem } from '$lib/stores/links.svelte';
import { notify } from './notify';

/** Pause after each member of a group has been opened. */
export const GROUP_STEP_MS = 200;

const ERROR_TITLE = 'エラー';

/** The text a command failed with: the host rejects with a text, the page's own failures are errors. */
function errorText(error: unknown): string {
	return error instanceof Error ? error.message : String(error);
}

async function reportFailure(consoleLine: string, bodyPrefix: string, error: unknown): Promise<void> {
	console.error(consoleLine, error);
	await notify(ERROR_TITLE, bodyPrefix + errorText(error));
}

function pause(ms: number): Promise<void> {
	return new Promise((resolve) => setTimeout(resolve, ms));
}

/**
 * Web addresses get the browser instead of the folder and terminal actions. Stored records come
 * unchecked: a path that is not a text goes to the host as it is, which refuses it.
 */
function beginsWithHttp(path: unknown): boolean {
	return typeof path === 'string' && path.startsWith('http');
}

/** Asks the host to open a path; a failure is shown as a notification. */
export async function launchPath(path: string): Promise<void> {
	try {
		await host.launchLink(path);
	} catch (error) {
		await reportFailure('Failed to open path:', 'パスを開けませんでした: ', error);
	}
}

/**
 * Opens the group's members one after another, in list order, each once; groups and ids no longer
 * in the list are skipped. Every open, the last one included, is followed by a short pause.
 */
export async function launchGroup(group: LinkItem): Promise<void> {
	if (!Array.isArray(group.linkIds)) return;
	const memberIds = new Set(group.linkIds);
	const members = linkStore.current.filter((link) => !link.isGroup && memberIds.has(link.id));
	for (const member of members) {
		await launchPath(member.path);
		await pause(GROUP_STEP_MS);
	}
}

/** Shows a path in the file manager; a web address opens in the browser instead. */
export async function revealPath(path: string): Promise<void> {
	try {
		if (beginsWithHttp(path)) await openUrl(path);
		else await host.revealLink(path);
	} catch (error) {
		await reportFailure('Failed to reveal in explorer:', 'フォルダを開けませんでした: ', error);
	}
}

/** Opens a terminal at a path; does nothing for a web address. */
export async function openTerminalAt(path: string): Promise<void> {
	if (beginsWithHttp(path)) return;
	try {
		await host.openTerminal(path);
	} catch (error) {
		await reportFailure('Failed to open terminal:', 'コマンドプロンプトを開けませんでした: ', error);
	}
}

/** Puts a path on the clipboard and says whether that worked. */
export async function copyPath(path: string): Promise<void> {
	try {
		await writeText(path);
	} catch (error) {
		console.error('Failed to copy to clipboard:', error);
		await notify(ERROR_TITLE, 'コピーに失敗しました。権限を確認してください。');
		return;
	}
	await notify('コピー成功', 'パスをクリップボードにコピーしました。');
}
