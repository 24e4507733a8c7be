import { copyPath, launchGroup, launchPath, openTerminalAt, revealPath } from '$lib/operations/open';
import type { SpriteName } from '$lib/components/IconSprites.svelte';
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

/** The buttons an entry can have; each view places them and gives them their look. */
export type ActionButtonName = 'favorite' | 'pin' | 'edit' | 'copy' | 'terminal' | 'open' | 'reveal' | 'remove';

/** What one of an entry's buttons shows and does. */
export interface ActionButton {
	run: keyof LinkActions;
	/** The accessible name of a button without text. */
	label?: string;
	title?: string;
	text?: string;
	icon: SpriteName;
	/** Classes of the icon's colour or size, given to the button. */
	iconClass: string;
}

function iconButton(run: keyof LinkActions, label: string, icon: SpriteName, iconClass = ''): ActionButton {
	return { run, label, title: label, icon, iconClass };
}

/** The button `name` of an entry, as the table and the grid both show it. */
export function actionButton(name: ActionButtonName, link: LinkItem): ActionButton {
	switch (name) {
		case 'favorite':
			return link.isFavorite
				? iconButton('toggleFavorite', 'お気に入り解除', 'star-filled', 'text-[rgb(234,179,8)]')
				: iconButton('toggleFavorite', 'お気に入りに追加', 'star');
		case 'pin':
			return link.isPinned
				? iconButton('togglePin', 'ピン留め解除', 'pin-off', 'text-primary')
				: iconButton('togglePin', 'ピン留め', 'pin');
		case 'edit':
			return iconButton('edit', '編集', 'pen');
		case 'copy':
			return iconButton('copy', 'コピー', 'copy');
		case 'terminal':
			return iconButton('openTerminal', 'ターミナル', 'terminal');
		case 'remove':
			return iconButton('remove', '削除', 'trash', 'text-destructive');
		case 'open': {
			const offers = availableActions(link);
			if (offers.openGroup) return { run: 'open', text: offers.openLabel, icon: 'layers', iconClass: '' };
			return {
				run: 'open',
				text: offers.openLabel,
				icon: offers.web ? 'external-link' : 'play',
				iconClass: 'btn-small-icon'
			};
		}
		case 'reveal':
			return {
				run: 'reveal',
				title: 'フォルダを開く',
				text: 'フォルダ',
				icon: 'folder-open',
				iconClass: 'btn-small-icon'
			};
	}
}

/** The classes of the icon that shows an entry's kind: group, web address or file. */
export function kindIconClass(link: LinkItem): string {
	if (link.isGroup) return 'icon-layers text-primary';
	return isWebAddress(textOf(link, 'path')) ? 'icon-globe text-[rgb(59,130,246)]' : 'icon-file text-[rgb(113,113,122)]';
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
