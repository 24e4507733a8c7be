import { get, writable } from 'svelte/store';
import { invoke } from '../api/core';
import { load as loadStore } from '../api/store';

export interface LinkItem {
	id: string;
	name: string;
	path: string;
	category: string;
	isPinned: boolean;
	isFavorite: boolean;
	isGroup: boolean;
	linkIds: string[];
}

export type LinkData = LinkItem[];

/** Members the editing flow may replace; `id` never changes. */
export type LinkChanges = Partial<Omit<LinkItem, 'id'>>;

export const FAVORITE_LIMIT = 10;

const LINKS_FILE = 'links.json';
const LINKS_KEY = 'links';
const FAVORITE_LIMIT_TITLE = 'お気に入り上限';
const FAVORITE_LIMIT_BODY = 'お気に入りは最大10件までです。既存のものを解除してから追加してください。';

const links = writable<LinkData>([]);

/** Asks the host to rebuild the tray menu from the saved list, without waiting for it. */
export function refreshTrayMenu(): void {
	invoke('refresh_tray_menu').catch((error) => console.error('Failed to refresh tray menu:', error));
}

async function persistLinks(list: LinkData): Promise<void> {
	try {
		const store = await loadStore(LINKS_FILE);
		await store.set(LINKS_KEY, list);
		await store.save();
	} catch (error) {
		console.error('Failed to persist links:', error);
		return;
	}
	refreshTrayMenu();
}

/** Publishes the list made from the current one and writes it in the background. */
function change(next: (list: LinkData) => LinkData): void {
	const list = next(get(links));
	links.set(list);
	void persistLinks(list);
}

function mapById(id: string, edit: (link: LinkItem) => LinkItem): (list: LinkData) => LinkData {
	return (list) => list.map((link) => (link.id === id ? edit(link) : link));
}

function newRecord(fields: Pick<LinkItem, 'name' | 'path' | 'category' | 'isGroup' | 'linkIds'>): LinkItem {
	return { id: crypto.randomUUID(), isPinned: false, isFavorite: false, ...fields };
}

function showFavoriteLimit(): void {
	try {
		new Notification(FAVORITE_LIMIT_TITLE, { body: FAVORITE_LIMIT_BODY });
	} catch (error) {
		console.error('Notification error:', error);
	}
}

export const linkStore = {
	subscribe: links.subscribe,

	/** Takes the stored list when there is one; failures only reach the console. */
	async load(): Promise<void> {
		try {
			const store = await loadStore(LINKS_FILE);
			const stored = await store.get<LinkData>(LINKS_KEY);
			if (stored) links.set(stored);
		} catch (error) {
			console.error('Failed to load links:', error);
		}
	},

	async add(name: string, path: string, category = ''): Promise<void> {
		const record = newRecord({
			name,
			path,
			category: category || (path.startsWith('http') ? 'Web' : 'Local'),
			isGroup: false,
			linkIds: []
		});
		change((list) => [...list, record]);
	},

	async addGroup(name: string, category: string, linkIds: string[]): Promise<void> {
		const record = newRecord({ name, path: '', category: category || 'Group', isGroup: true, linkIds });
		change((list) => [...list, record]);
	},

	/** Appends records read from elsewhere, as they are; writes only when there is at least one. */
	async append(records: LinkData): Promise<void> {
		if (records.length > 0) change((list) => [...list, ...records]);
	},

	async togglePin(id: string): Promise<void> {
		change(mapById(id, (link) => ({ ...link, isPinned: !link.isPinned })));
	},

	/** Flips the favourite mark unless that would make more than ten favourites. */
	async toggleFavorite(id: string): Promise<void> {
		const list = get(links);
		const found = list.find((link) => link.id === id);
		if (!found) return;
		const favorites = list.filter((link) => link.isFavorite).length;
		if (!found.isFavorite && favorites >= FAVORITE_LIMIT) {
			showFavoriteLimit();
			return;
		}
		change(mapById(id, (link) => ({ ...link, isFavorite: !link.isFavorite })));
	},

	async update(id: string, changes: LinkChanges): Promise<void> {
		change(mapById(id, (link) => ({ ...link, ...changes })));
	},

	async remove(id: string): Promise<void> {
		change((list) => list.filter((link) => link.id !== id));
	},

	/**
	 * Moves the dragged record to the target's place and stores the order without refreshing the tray.
	 * Rejects, leaving the list untouched, when the store cannot be opened; resolves once the order is saved.
	 */
	async reorder(draggedId: string, targetId: string): Promise<void> {
		const store = await loadStore(LINKS_FILE);
		const copy = [...get(links)];
		const from = copy.findIndex((link) => link.id === draggedId);
		const to = copy.findIndex((link) => link.id === targetId);
		let written = Promise.resolve();
		if (from !== -1 && to !== -1) {
			copy.splice(to, 0, ...copy.splice(from, 1));
			written = store.set(LINKS_KEY, copy).then(() => store.save());
		}
		links.set(copy);
		await written;
	}
};
