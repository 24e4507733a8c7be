import * as host from '$lib/api/host';
import { load as loadStore } from '$lib/api/store';
import { errorText, StoredDocument } from './stored_document.svelte';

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

// Replaced, never changed in place: records keep their identity (see `loweredFields`).
let links = $state.raw<LinkData>([]);

/** Why a stored `links` value is not a list of records, in the user's words; null when it is one. */
function notAList(value: unknown): string | null {
	if (Array.isArray(value)) {
		const record = (item: unknown) => typeof item === 'object' && item !== null && !Array.isArray(item);
		return value.every(record) ? null : '「links」のリストにリンクでない項目があります';
	}
	const kind =
		typeof value === 'string'
			? 'テキスト'
			: typeof value === 'number'
				? '数値'
				: typeof value === 'boolean'
					? '真偽値'
					: 'オブジェクト';
	return `「links」がリンクのリストではなく${kind}です`;
}

/** Takes the stored list when there is one; anything but a list of records is left in the file, untouched. */
async function readLinks(again: boolean): Promise<string | null> {
	try {
		const store = await loadStore(LINKS_FILE);
		if (again) await store.reload();
		const stored = await store.get<unknown>(LINKS_KEY);
		if (!stored) return null;
		const problem = notAList(stored);
		if (problem !== null) {
			console.error('Failed to load links:', problem);
			return problem;
		}
		links = stored as LinkData;
		return null;
	} catch (error) {
		console.error('Failed to load links:', error);
		return errorText(error);
	}
}

const storedLinks = new StoredDocument('リンクのリスト', LINKS_FILE, readLinks);

/** Asks the host to rebuild the tray menu from the saved list, without waiting for it. */
export function refreshTrayMenu(): void {
	host.refreshTrayMenu().catch((error) => console.error('Failed to refresh tray menu:', error));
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

/**
 * Publishes the list made from the current one and writes it in the background; false when refused
 * because the stored list has not been read (then it is read first, and the change refused only
 * when that fails again).
 */
async function change(next: (list: LinkData) => LinkData): Promise<boolean> {
	if (!storedLinks.loaded && !(await storedLinks.ready())) return false;
	const list = next(links);
	links = list;
	void persistLinks(list);
	return true;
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
	/** The list as it stands; reading it in a component or effect tracks it. */
	get current(): LinkData {
		return links;
	},

	/**
	 * Takes the stored list when there is one. A failure goes to the console and is shown on the page
	 * until a later load succeeds; meanwhile no change is written. Never rejects.
	 */
	load(): Promise<void> {
		return storedLinks.load();
	},

	/** False when the list could not be changed (see `change`). */
	async add(name: string, path: string, category = ''): Promise<boolean> {
		const record = newRecord({
			name,
			path,
			category: category || (path.startsWith('http') ? 'Web' : 'Local'),
			isGroup: false,
			linkIds: []
		});
		return change((list) => [...list, record]);
	},

	async addGroup(name: string, category: string, linkIds: string[]): Promise<boolean> {
		const record = newRecord({ name, path: '', category: category || 'Group', isGroup: true, linkIds });
		return change((list) => [...list, record]);
	},

	/** Appends records read from elsewhere, as they are; writes only when there is at least one. */
	async append(records: LinkData): Promise<void> {
		if (records.length > 0) await change((list) => [...list, ...records]);
	},

	async togglePin(id: string): Promise<void> {
		await change(mapById(id, (link) => ({ ...link, isPinned: !link.isPinned })));
	},

	/** Flips the favourite mark unless that would make more than ten favourites. */
	async toggleFavorite(id: string): Promise<void> {
		const list = links;
		const found = list.find((link) => link.id === id);
		if (!found) return;
		const favorites = list.filter((link) => link.isFavorite).length;
		if (!found.isFavorite && favorites >= FAVORITE_LIMIT) {
			showFavoriteLimit();
			return;
		}
		await change(mapById(id, (link) => ({ ...link, isFavorite: !link.isFavorite })));
	},

	async update(id: string, changes: LinkChanges): Promise<void> {
		await change(mapById(id, (link) => ({ ...link, ...changes })));
	},

	async remove(id: string): Promise<void> {
		await change((list) => list.filter((link) => link.id !== id));
	},

	/**
	 * Moves the dragged record to the target's place and stores the order without refreshing the tray.
	 * Rejects, leaving the list untouched, when the store cannot be opened; resolves once the order is saved.
	 * Leaves it untouched as well while the stored list cannot be read.
	 */
	async reorder(draggedId: string, targetId: string): Promise<void> {
		if (!storedLinks.loaded && !(await storedLinks.ready())) return;
		const store = await loadStore(LINKS_FILE);
		const copy = [...links];
		const from = copy.findIndex((link) => link.id === draggedId);
		const to = copy.findIndex((link) => link.id === targetId);
		let written = Promise.resolve();
		if (from !== -1 && to !== -1) {
			copy.splice(to, 0, ...copy.splice(from, 1));
			written = store.set(LINKS_KEY, copy).then(() => store.save());
		}
		links = copy;
		await written;
	}
};
