import { copyPath, launchGroup, launchPath, openTerminalAt, revealPath } from '$lib/operations/open';
import { linkStore, type LinkItem } from '$lib/stores/links.svelte';
import { textOf } from './fields';
import { actionLabel, isWebAddress } from './labels';
import type { LinkEditor } from './link_editor.svelte';

/** Everything a list entry offers, by its buttons and by its right-click menu. */
export interface LinkActions {
	edit(link: LinkItem): void;
	remove(link: LinkItem): void;
	open(link: LinkItem): void;
	copy(link: LinkItem): void;
	togglePin(link: LinkItem): void;
	toggleFavorite(link: LinkItem): void;
	reveal(link: LinkItem): void;
	openTerminal(link: LinkItem): void;
}

/** The actions that depend on the entry; every entry offers edit, delete, pin and favourite. */
export interface AvailableActions {
	/** The path is a web address: the open action uses the browser. */
	web: boolean;
	/** A group: the open action opens its members together. */
	openGroup: boolean;
	openLabel: string;
	copy: boolean;
	reveal: boolean;
	openTerminal: boolean;
}

/** What one entry offers, the same in the table, the grid and the right-click menu. */
export function availableActions(link: LinkItem): AvailableActions {
	const path = textOf(link, 'path');
	const web = isWebAddress(path);
	const group = Boolean(link.isGroup);
	return {
		web,
		openGroup: group,
		openLabel: group ? '一括起動' : actionLabel(path),
		copy: !group,
		reveal: !group && !web,
		openTerminal: !group && !web
	};
}

export function createLinkActions(editor: LinkEditor): LinkActions {
	return {
		edit: (link) => editor.startEdit(link),
		remove: (link) => void linkStore.remove(link.id),
		open: (link) => void (link.isGroup ? launchGroup(link) : launchPath(link.path)),
		copy: (link) => void copyPath(link.path),
		togglePin: (link) => void linkStore.togglePin(link.id),
		toggleFavorite: (link) => void linkStore.toggleFavorite(link.id),
		reveal: (link) => void revealPath(link.path),
		openTerminal: (link) => void openTerminalAt(link.path)
	};
}
