import type { LinkItem } from '$lib/stores/links.svelte';
import { loweredFields } from './fields';

export type SortKey = 'manual' | 'name' | 'category';
export type SortDirection = 'asc' | 'desc';

export interface SortOrder {
	key: SortKey;
	direction: SortDirection;
}

export const initialSortOrder: SortOrder = { key: 'manual', direction: 'asc' };

/** Same key: flip the direction. Another key: that key, ascending. */
export function toggleSort(order: SortOrder, key: SortKey): SortOrder {
	if (order.key === key) return { key, direction: order.direction === 'asc' ? 'desc' : 'asc' };
	return { key, direction: 'asc' };
}

/** Compares by UTF-16 code units, without locale collation. */
function compareCodeUnits(a: string, b: string): number {
	return a < b ? -1 : a > b ? 1 : 0;
}

/**
 * Pinned records first, then by the key; ties keep list order (the sort is stable).
 * The sort values are looked up once per record, not once per comparison.
 */
export function sortLinks(links: readonly LinkItem[], order: SortOrder): LinkItem[] {
	const { key } = order;
	const sign = order.direction === 'asc' ? 1 : -1;
	const rows = links.map((link) => ({
		link,
		pinned: link.isPinned === true,
		value: key === 'manual' ? '' : loweredFields(link)[key]
	}));
	rows.sort((a, b) => {
		if (a.pinned !== b.pinned) return a.pinned ? -1 : 1;
		return key === 'manual' ? 0 : sign * compareCodeUnits(a.value, b.value);
	});
	return rows.map((row) => row.link);
}
