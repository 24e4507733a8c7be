import { describe, expect, it } from 'vitest';
import type { LinkItem } from '$lib/stores/links.svelte';
import { linkItem } from '$lib/testing/link_item';
import { filterLinks } from './filter';
import { sortLinks, toggleSort, type SortOrder } from './sort';

const ids = (links: LinkItem[]) => links.map((l) => l.id);

describe('filterLinks', () => {
	const links = [
		linkItem({ id: 'a', name: 'Daily Report', path: 'C:\\work\\report.xlsx', category: 'Local' }),
		linkItem({ id: 'b', name: '社内ポータル', path: 'https://intra.example/', category: 'Web' }),
		linkItem({ id: 'c', name: 'Tools', path: '', category: 'Group', isGroup: true })
	];

	it.each([
		['', ['a', 'b', 'c']],
		['REPORT', ['a']],
		['INTRA', ['b']],
		['group', ['c']],
		['ポータル', ['b']],
		[' ', ['a']],
		['web ', []],
		['xyz', []]
	])('search %j keeps %j', (search, expected) => {
		expect(ids(filterLinks(links, search))).toEqual(expected);
	});

	it('takes records lacking members without failing', () => {
		const bare = { id: 'x', name: 'Bare' } as LinkItem;
		expect(ids(filterLinks([bare], 'bare'))).toEqual(['x']);
		expect(ids(filterLinks([bare], 'local'))).toEqual([]);
	});
});

describe('sortLinks', () => {
	const list = [
		linkItem({ id: 'b1', name: 'beta', category: 'Web' }),
		linkItem({ id: 'p1', name: 'zulu', category: 'Local', isPinned: true }),
		linkItem({ id: 'a1', name: 'Alpha', category: 'web' }),
		linkItem({ id: 'b2', name: 'Beta', category: '' }),
		linkItem({ id: 'p2', name: 'alpha', category: 'Group', isPinned: true })
	];

	it.each<[SortOrder, string[]]>([
		[{ key: 'manual', direction: 'asc' }, ['p1', 'p2', 'b1', 'a1', 'b2']],
		[{ key: 'manual', direction: 'desc' }, ['p1', 'p2', 'b1', 'a1', 'b2']],
		[{ key: 'name', direction: 'asc' }, ['p2', 'p1', 'a1', 'b1', 'b2']],
		[{ key: 'name', direction: 'desc' }, ['p1', 'p2', 'b1', 'b2', 'a1']],
		[{ key: 'category', direction: 'asc' }, ['p2', 'p1', 'b2', 'b1', 'a1']],
		[{ key: 'category', direction: 'desc' }, ['p1', 'p2', 'b1', 'a1', 'b2']]
	])('%j gives %j, pinned first and ties in list order', (order, expected) => {
		expect(ids(sortLinks(list, order))).toEqual(expected);
	});

	it('compares UTF-16 code units, not locale collation', () => {
		const names = ['あ', 'a', 'Z', '_', 'ア', '亜', '1', '😀', '\uffe0'];
		const links = names.map((name, i) => linkItem({ id: String(i), name }));
		const sorted = sortLinks(links, { key: 'name', direction: 'asc' }).map((l) => l.name);
		// "_" (U+005F) comes before letters, kana before kanji, and the emoji's high surrogate
		// (U+D83D) before U+FFE0 although its code point is greater.
		expect(sorted).toEqual(['1', '_', 'a', 'Z', 'あ', 'ア', '亜', '😀', '\uffe0']);
	});

	it('counts an absent value as empty and leaves the input list alone', () => {
		const bare = { id: 'x' } as LinkItem;
		const input = [linkItem({ id: 'n', name: 'n' }), bare];
		expect(ids(sortLinks(input, { key: 'name', direction: 'asc' }))).toEqual(['x', 'n']);
		expect(ids(input)).toEqual(['n', 'x']);
	});
});

describe('toggleSort', () => {
	it.each<[SortOrder, SortOrder['key'], SortOrder]>([
		[{ key: 'manual', direction: 'asc' }, 'name', { key: 'name', direction: 'asc' }],
		[{ key: 'name', direction: 'asc' }, 'name', { key: 'name', direction: 'desc' }],
		[{ key: 'name', direction: 'desc' }, 'name', { key: 'name', direction: 'asc' }],
		[{ key: 'name', direction: 'desc' }, 'category', { key: 'category', direction: 'asc' }],
		[{ key: 'manual', direction: 'asc' }, 'manual', { key: 'manual', direction: 'desc' }]
	])('from %j with %s gives %j', (order, key, expected) => {
		expect(toggleSort(order, key)).toEqual(expected);
	});
});

describe('filter and sort of generated lists', () => {
	// A small seeded generator, so a failure can be replayed.
	function random(seed: number) {
		let state = seed >>> 0;
		return () => {
			state = (Math.imul(state ^ (state >>> 15), 0x2c1b3c6d) + 0x9e3779b9) >>> 0;
			return state / 2 ** 32;
		};
	}
	const alphabet = ['a', 'B', 'z', ' ', 'é', 'ア', '社', '1', '"', ','];
	const text = (next: () => number, length: number) =>
		Array.from({ length: Math.floor(next() * length) }, () => alphabet[Math.floor(next() * alphabet.length)]).join('');

	const orders: SortOrder[] = (['manual', 'name', 'category'] as const).flatMap((key) =>
		(['asc', 'desc'] as const).map((direction) => ({ key, direction }))
	);

	it('keeps every matching record exactly once, pinned first, under every order', () => {
		for (let seed = 1; seed <= 40; ++seed) {
			const next = random(seed);
			const links = Array.from({ length: 1 + Math.floor(next() * 60) }, (_, i) =>
				linkItem({
					id: `id-${i}`,
					name: text(next, 6),
					path: text(next, 8),
					category: text(next, 3),
					isPinned: next() < 0.3
				})
			);
			const search = text(next, 2);
			const matching = links.filter((link) => filterLinks([link], search).length === 1);
			for (const order of orders) {
				const shown = sortLinks(filterLinks(links, search), order);
				expect([...ids(shown)].sort()).toEqual([...ids(matching)].sort());
				const firstUnpinned = shown.findIndex((link) => !link.isPinned);
				if (firstUnpinned >= 0) expect(shown.slice(firstUnpinned).every((link) => !link.isPinned)).toBe(true);
			}
		}
	});
});
