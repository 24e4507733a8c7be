import { copyPath, launchGroup, launchPath, openTerminalAt, revealPath } from '$lib/operations/open';
import { linkStore, type LinkItem } from '$lib/stores/links.svelte';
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
