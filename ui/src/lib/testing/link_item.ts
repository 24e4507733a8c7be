import type { LinkItem } from '$lib/stores/links.svelte';

/** A link record with every member set; `over` replaces some of them. */
export function linkItem(over: Partial<LinkItem> & { id: string }): LinkItem {
	return {
		name: over.id,
		path: '',
		category: '',
		isPinned: false,
		isFavorite: false,
		isGroup: false,
		linkIds: [],
		...over
	};
}
