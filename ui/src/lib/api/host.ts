import { invoke } from '$lib/ipc';

// The application's own commands; each rejects with the host's error text.

/** Opens a web address, file, folder or program with the desktop's handler. */
export async function launchLink(path: string): Promise<void> {
	await invoke('launch_link', { path });
}

/** Shows a file or folder in the file manager. */
export async function revealLink(path: string): Promise<void> {
	await invoke('reveal_link', { path });
}

/** Opens a terminal at a path: in a file's folder, or in the folder itself. */
export async function openTerminal(path: string): Promise<void> {
	await invoke('open_terminal', { path });
}

/** Rebuilds the tray menu from the saved link list. */
export async function refreshTrayMenu(): Promise<void> {
	await invoke('refresh_tray_menu');
}
