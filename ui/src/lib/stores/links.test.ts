import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { stubNotifications } from '$lib/testing/doubles';
import { settle, type FakeHost } from '$lib/testing/fake_host';
import type { LinkItem, linkStore as LinkStore } from './links.svelte';
import type { fileProblems as FileProblems } from './stored_document.svelte';

let linkStore: typeof LinkStore;
let fileProblems: typeof FileProblems;
let host: FakeHost;
let consoleError: ReturnType<typeof vi.spyOn>;

const WRITE = ['plugin:store|load', 'plugin:store|set', 'plugin:store|save', 'refresh_tray_menu'];

function record(id: string, fields: Partial<LinkItem> = {}): LinkItem {
	return {
		id,
		name: id,
		path: `C:\\${id}`,
		category: 'Local',
		isPinned: false,
		isFavorite: false,
		isGroup: false,
		linkIds: [],
		...fields
	};
}

/** A fresh store module over a fake host holding `list` in links.json, already loaded. */
async function start(list?: LinkItem[]): Promise<void> {
	await startWith(list ? { links: list } : undefined);
	await linkStore.load();
	host.calls.length = 0;
}

/** A fresh store module (and bridge) over a fake host whose links.json is `doc`. */
async function startWith(doc?: Record<string, unknown>): Promise<void> {
	vi.resetModules();
	const { installFakeHost } = await import('$lib/testing/fake_host');
	host = installFakeHost(doc ? { 'links.json': doc } : {});
	({ linkStore } = await import('./links.svelte'));
	({ fileProblems } = await import('./stored_document.svelte'));
}

const saved = () => host.files['links.json']?.links as LinkItem[] | undefined;
const ids = () => linkStore.current.map((link) => link.id);

beforeEach(() => {
	consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
	vi.unstubAllGlobals();
	vi.restoreAllMocks();
});

describe('adding', () => {
	it('publishes at once, then loads, sets, saves and refreshes the tray', async () => {
		await start();
		await linkStore.add('Docs', 'https://example.com', '');
		expect(linkStore.current).toHaveLength(1);
		expect(saved()).toBeUndefined();
		await settle();
		expect(host.commands()).toEqual(WRITE);
		expect(host.calls[1][1]).toMatchObject({ key: 'links' });
		expect(saved()).toEqual(linkStore.current);
		const [made] = linkStore.current;
		expect(made.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
		expect(made).toEqual({
			id: made.id,
			name: 'Docs',
			path: 'https://example.com',
			category: 'Web',
			isPinned: false,
			isFavorite: false,
			isGroup: false,
			linkIds: []
		});
	});

	it.each([
		['https://example.com', undefined, 'Web'],
		['httpish', '', 'Web'],
		['HTTP://EXAMPLE.COM', '', 'Local'],
		['C:\\data', undefined, 'Local'],
		['C:\\data', '仕事', '仕事']
	])('path %s with category %j gets %s', async (path, category, expected) => {
		await start();
		await linkStore.add('n', path, category);
		expect(linkStore.current[0].category).toBe(expected);
	});

	it('makes groups with an empty path, the given members and "Group" by default', async () => {
		await start([record('a'), record('b')]);
		await linkStore.addGroup('G', '', ['b', 'a']);
		await linkStore.addGroup('H', 'Work', []);
		const [, , g, h] = linkStore.current;
		expect(g).toMatchObject({
			name: 'G',
			path: '',
			category: 'Group',
			isGroup: true,
			linkIds: ['b', 'a'],
			isPinned: false,
			isFavorite: false
		});
		expect(h.category).toBe('Work');
		expect(g.id).not.toBe(h.id);
	});

	it('appends records as given and writes only when there are some', async () => {
		await start([record('a')]);
		await linkStore.append([]);
		await settle();
		expect(host.calls).toEqual([]);
		const partial = { id: 'x', name: 'X' } as LinkItem;
		await linkStore.append([partial]);
		await settle();
		expect(saved()).toEqual([record('a'), partial]);
		expect(host.commands()).toEqual(WRITE);
	});
});

describe('changing records', () => {
	it('pins, updates and removes every record with the id and leaves group members alone', async () => {
		await start([record('a'), record('g', { isGroup: true, path: '', linkIds: ['a'] })]);
		await linkStore.togglePin('a');
		await linkStore.update('a', { name: 'Renamed', path: 'C:\\b' });
		expect(linkStore.current[0]).toEqual(record('a', { isPinned: true, name: 'Renamed', path: 'C:\\b' }));
		await linkStore.remove('a');
		await settle();
		expect(saved()).toEqual([record('g', { isGroup: true, path: '', linkIds: ['a'] })]);
	});

	it.each([
		['togglePin', () => linkStore.togglePin('missing')],
		['update', () => linkStore.update('missing', { name: 'x' })],
		['remove', () => linkStore.remove('missing')]
	])('%s with an unknown id still writes and refreshes the tray', async (_name, operation) => {
		await start([record('a')]);
		await operation();
		await settle();
		expect(host.commands()).toEqual(WRITE);
		expect(saved()).toEqual([record('a')]);
	});

	it('starts each change from the newest list even while earlier writes are pending', async () => {
		await start([record('a')]);
		await linkStore.togglePin('a');
		await linkStore.togglePin('a');
		await linkStore.add('b', 'C:\\b');
		await settle();
		expect(saved()?.map((l) => [l.name, l.isPinned])).toEqual([
			['a', false],
			['b', false]
		]);
	});
});

describe('favourites', () => {
	const ten = () => Array.from({ length: 10 }, (_, i) => record(`f${i}`, { isFavorite: true, isGroup: i === 0 }));

	it('refuses an eleventh with the limit notification and writes nothing', async () => {
		const shown: [string, NotificationOptions | undefined][] = [];
		vi.stubGlobal('Notification', function (title: string, options?: NotificationOptions) {
			shown.push([title, options]);
		});
		await start([...ten(), record('x')]);
		await linkStore.toggleFavorite('x');
		await settle();
		expect(host.calls).toEqual([]);
		expect(linkStore.current[10].isFavorite).toBe(false);
		expect(shown).toEqual([
			['お気に入り上限', { body: 'お気に入りは最大10件までです。既存のものを解除してから追加してください。' }]
		]);

		await linkStore.toggleFavorite('f3');
		await linkStore.toggleFavorite('x');
		await settle();
		expect(
			saved()
				?.filter((l) => l.isFavorite)
				.map((l) => l.id)
		).toEqual(['f0', 'f1', 'f2', 'f4', 'f5', 'f6', 'f7', 'f8', 'f9', 'x']);
		expect(host.commands().filter((c) => c === 'refresh_tray_menu')).toHaveLength(2);
		expect(shown).toHaveLength(1);
	});

	it('writes a notification failure to the console', async () => {
		vi.stubGlobal('Notification', function () {
			throw new Error('blocked');
		});
		await start([...ten(), record('x')]);
		await linkStore.toggleFavorite('x');
		expect(consoleError).toHaveBeenCalledWith('Notification error:', expect.objectContaining({ message: 'blocked' }));
	});

	it('ignores an unknown id without writing', async () => {
		await start([record('a')]);
		await linkStore.toggleFavorite('missing');
		await settle();
		expect(host.calls).toEqual([]);
	});
});

describe('write failures', () => {
	it.each(['plugin:store|load', 'plugin:store|set', 'plugin:store|save'])(
		'a failing %s keeps the change in memory, logs and skips the tray refresh',
		async (command) => {
			await start([record('a')]);
			host.failing.set(command, 'disk full');
			await linkStore.remove('a');
			await settle();
			expect(linkStore.current).toEqual([]);
			expect(host.commands()).not.toContain('refresh_tray_menu');
			expect(consoleError).toHaveBeenCalledWith(
				'Failed to persist links:',
				expect.objectContaining({ message: 'disk full' })
			);
		}
	);

	it('a failing tray refresh is only logged', async () => {
		await start();
		host.failing.set('refresh_tray_menu', 'no tray');
		await linkStore.add('a', 'C:\\a');
		await settle();
		expect(saved()).toHaveLength(1);
		expect(consoleError).toHaveBeenCalledWith(
			'Failed to refresh tray menu:',
			expect.objectContaining({ message: 'no tray' })
		);
	});
});

describe('loading', () => {
	it.each([
		['no file', undefined, []],
		['null', { links: null }, []],
		['false', { links: false }, []],
		['zero', { links: 0 }, []],
		['empty text', { links: '' }, []],
		['another member only', { other: [record('o')] }, []],
		['an empty list', { links: [] }, []],
		['a list', { links: [record('s')] }, [record('s')]]
	])('with %s in links.json the list is %j', async (_name, doc, expected) => {
		await startWith(doc);
		await linkStore.load();
		expect(linkStore.current).toEqual(expected);
		expect(host.commands()).toEqual(['plugin:store|load', 'plugin:store|get']);
	});

	it('takes records lacking members unchanged', async () => {
		const partial = [{ id: 'p', name: 'P', path: 'x' }];
		await start(partial as LinkItem[]);
		expect(linkStore.current).toEqual(partial);
		expect(host.calls).toEqual([]);
	});

	it('logs a failure, keeps the list and never rejects', async () => {
		await start([record('a')]);
		host.failing.set('plugin:store|get', 'broken');
		await expect(linkStore.load()).resolves.toBeUndefined();
		expect(ids()).toEqual(['a']);
		expect(consoleError).toHaveBeenCalledWith('Failed to load links:', expect.objectContaining({ message: 'broken' }));
	});
});

describe('a stored list that cannot be taken', () => {
	const problems = () => fileProblems.current.map(({ what, file, reason }) => ({ what, file, reason }));
	const stored = [record('s1'), record('s2'), record('s3'), record('s4'), record('s5')];

	it('is shown, refuses every change with a notification, and once repaired is loaded before the change', async () => {
		const notices = stubNotifications('granted', async () => 'granted');
		await startWith({ links: stored });
		host.failing.set('plugin:store|load', 'cannot parse links.json: syntax error');
		await linkStore.load();
		expect(problems()).toEqual([
			{ what: 'リンクのリスト', file: 'links.json', reason: 'cannot parse links.json: syntax error' }
		]);

		expect(await linkStore.add('New', 'https://new.example.com')).toBe(false);
		await linkStore.remove('s1');
		await linkStore.reorder('s1', 's2');
		await settle();
		expect(linkStore.current).toEqual([]);
		expect(host.commands()).not.toContain('plugin:store|set');
		expect(notices.shown.map(([title, options]) => [title, options?.body])).toEqual(
			Array(3).fill(['エラー', 'リンクのリストを変更できませんでした: cannot parse links.json: syntax error'])
		);

		host.failing.clear();
		expect(await linkStore.add('New', 'https://new.example.com')).toBe(true);
		await settle();
		expect(saved()?.map((link) => link.name)).toEqual(['s1', 's2', 's3', 's4', 's5', 'New']);
		expect(problems()).toEqual([]);
	});

	it.each([
		['a text', 'abc', 'テキスト'],
		['a number', 5, '数値'],
		['true', true, '真偽値'],
		['an object', { a: 1 }, 'オブジェクト'],
		['a list holding null', [record('a'), null], 'リンクでない項目'],
		['a list holding a text', ['a'], 'リンクでない項目'],
		['a list holding a list', [[record('a')]], 'リンクでない項目']
	])('%s is left in the file untouched and named on the page', async (_name, value, reason) => {
		stubNotifications('granted', async () => 'granted');
		await startWith({ links: value, other: 1 });
		await linkStore.load();
		expect(linkStore.current).toEqual([]);
		expect(problems()).toEqual([
			{ what: 'リンクのリスト', file: 'links.json', reason: expect.stringContaining(reason) }
		]);
		expect(await linkStore.add('New', '/srv/new')).toBe(false);
		await settle();
		expect(host.files['links.json']).toEqual({ links: value, other: 1 });

		host.files['links.json'] = { links: [record('fixed')], other: 1 };
		await fileProblems.current[0].retry();
		expect(ids()).toEqual(['fixed']);
		expect(problems()).toEqual([]);
	});

	it('a change made while the first load is still running waits for it', async () => {
		await startWith({ links: stored });
		const loading = linkStore.load();
		await linkStore.add('New', '/srv/new');
		await loading;
		await settle();
		expect(saved()?.map((link) => link.name)).toEqual(['s1', 's2', 's3', 's4', 's5', 'New']);
	});
});

describe('reorder', () => {
	it.each([
		['towards the end lands after the target', 'a', 'c', ['b', 'c', 'a', 'd']],
		['towards the start lands before the target', 'd', 'b', ['a', 'd', 'b', 'c']]
	])('a record dragged %s', async (_name, dragged, target, expected) => {
		await start(['a', 'b', 'c', 'd'].map((id) => record(id)));
		await linkStore.reorder(dragged, target);
		expect(ids()).toEqual(expected);
		expect(host.commands()).toEqual(['plugin:store|load', 'plugin:store|set', 'plugin:store|save']);
		expect(saved()?.map((l) => l.id)).toEqual(expected);
	});

	it('opens the store before touching the list', async () => {
		await start(['a', 'b'].map((id) => record(id)));
		const pending = linkStore.reorder('b', 'a');
		expect(host.commands()).toEqual(['plugin:store|load']);
		expect(ids()).toEqual(['a', 'b']);
		await pending;
		expect(ids()).toEqual(['b', 'a']);
	});

	it('with an unknown id publishes the same order without writing', async () => {
		await start(['a', 'b'].map((id) => record(id)));
		await linkStore.reorder('zz', 'a');
		expect(ids()).toEqual(['a', 'b']);
		expect(host.commands()).toEqual(['plugin:store|load']);
	});

	it('keeps the order when the store cannot be opened, and shows the new one when only saving fails', async () => {
		await start(['a', 'b'].map((id) => record(id)));
		host.failing.set('plugin:store|load', 'gone');
		await expect(linkStore.reorder('b', 'a')).rejects.toThrow('gone');
		expect(ids()).toEqual(['a', 'b']);
		host.failing.clear();
		host.failing.set('plugin:store|save', 'full');
		await expect(linkStore.reorder('b', 'a')).rejects.toThrow('full');
		expect(ids()).toEqual(['b', 'a']);
		expect(consoleError).not.toHaveBeenCalled();
	});
});
