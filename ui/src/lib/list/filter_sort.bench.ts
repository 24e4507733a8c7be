import { bench, describe } from 'vitest';
import type { LinkItem } from '$lib/stores/links.svelte';
import { linkItem } from '$lib/testing/link_item';
import { filterLinks } from './filter';
import { sortLinks } from './sort';

// The list view's work on 5,000 records: a keystroke filters the sorted list; a sort change sorts it.
const links: LinkItem[] = Array.from({ length: 5000 }, (_, i) =>
	linkItem({
		id: `id-${i}`,
		name: `リンク ${(i * 7919) % 5000} Report`,
		path: i % 3 === 0 ? `https://example.com/${i}` : `C:\\work\\file${i}.txt`,
		category: ['Web', 'Local', '業務', 'Tools'][i % 4],
		isPinned: i % 50 === 0
	})
);

const byName = sortLinks(links, { key: 'name', direction: 'asc' });

describe('5,000 records', () => {
	bench('keystroke: filter the sorted list by "report" (all match)', () => void filterLinks(byName, 'report'));
	bench('keystroke: filter the sorted list by "1"', () => void filterLinks(byName, '1'));
	bench('keystroke: filter the sorted list by "web" (none match by name)', () => void filterLinks(byName, 'web'));
	bench('sort change: manual order', () => void sortLinks(links, { key: 'manual', direction: 'asc' }));
	bench('sort change: name order', () => void sortLinks(links, { key: 'name', direction: 'asc' }));
	bench('sort change: category order descending', () => void sortLinks(links, { key: 'category', direction: 'desc' }));
});
