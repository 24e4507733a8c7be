import { invoke } from '$lib/ipc';

export interface DialogFilter {
	name: string;
	extensions: string[];
}

export interface SaveDialogOptions {
	title?: string;
	filters?: DialogFilter[];
	defaultPath?: string;
}

export interface OpenDialogOptions extends SaveDialogOptions {
	multiple?: boolean;
	directory?: boolean;
}

/** Asks the user for a file or folder to open; null when cancelled. */
export function open(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
	return invoke('plugin:dialog|open', { options });
}

/** Asks the user where to save; null when cancelled. */
export function save(options: SaveDialogOptions = {}): Promise<string | null> {
	return invoke('plugin:dialog|save', { options });
}
