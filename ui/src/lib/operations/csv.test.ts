import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setInvokeForTests } from '$lib/ipc';
import { linkStore, type LinkItem } from '$lib/stores/links.svelte';
import { failWith, installBridge, type Answer, type TestBridge } from '$lib/testing/doubles';
import { CSV_HEADER, exportToCSV, fromCsv, importFromCSV, parseCsvLine, toCsv, withUniqueIds } from './csv';

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
const ID_A = '3f2b8c1e-0a4d-4e5f-9b6a-7c8d9e0f1a2b';
const ID_B = 'b7e4d2c1-5f6a-4b8c-8d9e-0f1a2b3c4d5e';
const FILTERS = [{ name: 'CSV', extensions: ['csv'] }];

let consoleError: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
	consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
	setInvokeForTests(undefined);
	vi.restoreAllMocks();
});

function link(id: string, fields: Partial<LinkItem> = {}): LinkItem {
	return {
		id,
		name: 'n',
		path: 'p',
		category: 'c',
		isPinned: false,
		isFavorite: false,
		isGroup: false,
		linkIds: [],
		...fields
	};
}

/** Ids 'id-1', 'id-2', ... in order of use. */
function counter(): () => string {
	let n = 0;
	return () => `id-${++n}`;
}

describe('parseCsvLine', () => {
	it.each([
		['a,b,c', ['a', 'b', 'c']],
		['', ['']],
		[',', ['', '']],
		['"a,b",c', ['a,b', 'c']],
		['"say ""hi""",x', ['say "hi"', 'x']],
		['""""', ['"']],
		['""', ['']],
		['ab"c,d"e,f', ['abc,de', 'f']],
		['a""b', ['ab']],
		['"a"",b', ['a",b']],
		['x,"unclosed,rest,of', ['x', 'unclosed,rest,of']],
		['"名称,日本語", 空白 ', ['名称,日本語', ' 空白 ']],
		['a\rb,c', ['a\rb', 'c']]
	])('%j', (line, fields) => {
		expect(parseCsvLine(line)).toEqual(fields);
	});
});

describe('row shapes', () => {
	const id21 = 'x'.repeat(21);
	const astral11 = '𠀋'.repeat(11); // 22 code units
	const header = `${CSV_HEADER}\n`;
	const row = (
		id: string,
		name: string,
		category: string,
		path: string,
		pinned: boolean,
		favorite: boolean,
		group: boolean,
		linkIds: string[]
	): LinkItem => ({
		id,
		name,
		category,
		path,
		isPinned: pinned,
		isFavorite: favorite,
		isGroup: group,
		linkIds
	});

	it.each([
		[
			'7 fields take a fresh id and the name from field 1',
			'N,C,P,1,0,1,a;b',
			[row('id-1', 'N', 'C', 'P', true, false, true, ['a', 'b'])]
		],
		[
			'an 8-field row with a long first field is a row with an id',
			`${id21},N,C,P,0,1,0,`,
			[row(id21, 'N', 'C', 'P', false, true, false, [])]
		],
		[
			'fields after the eighth are ignored',
			`${id21},N,C,P,1,1,1,m,extra,more`,
			[row(id21, 'N', 'C', 'P', true, true, true, ['m'])]
		],
		[
			'the id length counts UTF-16 code units',
			`${astral11},N,C,P,0,0,0,`,
			[row(astral11, 'N', 'C', 'P', false, false, false, [])]
		],
		[
			'an 8-field row whose first field has 20 characters shifts by one',
			`${'y'.repeat(20)},N,C,1,1,1,m,z`,
			[row('id-1', 'y'.repeat(20), 'N', 'C', true, true, true, ['m'])]
		],
		[
			'an 8-field row with a short first field shifts by one',
			'short,N,C,P,1,1,1,m',
			[row('id-1', 'short', 'N', 'C', false, true, true, ['1'])]
		],
		['absent trailing fields are empty', 'N,C', [row('id-1', 'N', 'C', '', false, false, false, [])]],
		['a single field is skipped', 'alone', []],
		['only "1" is true', 'N,C,P,true, 1,TRUE', [row('id-1', 'N', 'C', 'P', false, false, false, [])]],
		[
			'nothing is trimmed or defaulted',
			' N , , ,1 ,0,0, a ; b',
			[row('id-1', ' N ', ' ', ' ', false, false, false, [' a ', ' b'])]
		],
		[
			'member ids split at every semicolon',
			'N,C,P,0,0,1,a;;b;',
			[row('id-1', 'N', 'C', 'P', false, false, true, ['a', '', 'b', ''])]
		]
	])('%s', (_name, line, records) => {
		expect(fromCsv(header + line, counter())).toEqual(records);
	});

	it.each([
		['LF', 'H\nA,1\nB,2'],
		['CRLF', 'H\r\nA,1\r\nB,2'],
		['blank and white-space lines anywhere', '\n \t\r\nH\n\nA,1\n   \n\r\nB,2\n\n'],
		['a header that is itself a row', 'X,9\r\nA,1\r\nB,2\r\n']
	])('lines: %s', (_name, text) => {
		expect(fromCsv(text, counter()).map((r) => [r.name, r.category])).toEqual([
			['A', '1'],
			['B', '2']
		]);
	});

	it('removes a carriage return only before a line feed', () => {
		expect(fromCsv('H\nA,1\rB,2\nC,3\r', counter()).map((r) => r.category)).toEqual(['1\rB', '3\r']);
	});

	it('loses the first row of a file without a header', () => {
		expect(fromCsv('A,1\nB,2', counter()).map((r) => r.name)).toEqual(['B']);
	});
});

describe('export text', () => {
	it('writes the header, quoted fields with doubled quotes, flags and joined ids, without a final line feed', () => {
		const list = [
			link(ID_A, { name: 'Say "hi", ok', category: 'Web', path: 'https://example.com/?a="1"', isFavorite: true }),
			link(ID_B, { name: '作業', category: 'Group', path: '', isPinned: true, isGroup: true, linkIds: [ID_A, 'x'] })
		];
		expect(toCsv(list)).toBe(
			`${CSV_HEADER}\n` +
				`"${ID_A}","Say ""hi"", ok","Web","https://example.com/?a=""1""","0","1","0",""\n` +
				`"${ID_B}","作業","Group","","1","0","1","${ID_A};x"`
		);
	});
});

/** Loads `list` into the link store, then answers the dialog, file and store commands. */
async function withList(list: LinkItem[], answers: Record<string, Answer>): Promise<TestBridge> {
	installBridge({ 'plugin:store|get': () => [list, true] });
	await linkStore.load();
	return installBridge(answers);
}

const written = (bridge: TestBridge) => bridge.calls.find(([command]) => command === 'plugin:fs|write_text_file');
const stored = (bridge: TestBridge) =>
	bridge.calls
		.filter(([command]) => command === 'plugin:store|set')
		.map(([, args]) => (args as { value: LinkItem[] }).value);

describe('exportToCSV', () => {
	it('asks where to save and writes the text there', async () => {
		const list = [link(ID_A, { name: '名前' })];
		const bridge = await withList(list, { 'plugin:dialog|save': () => '/tmp/out.csv' });
		await exportToCSV();
		expect(bridge.calls[0]).toEqual([
			'plugin:dialog|save',
			{ options: { filters: FILTERS, defaultPath: 'links_backup.csv' } },
			undefined
		]);
		const [, bytes, options] = written(bridge)!;
		expect(new TextDecoder().decode(bytes as Uint8Array)).toBe(toCsv(list));
		expect(options).toEqual({ headers: { path: encodeURIComponent('/tmp/out.csv'), options: '{}' } });
		expect(consoleError).not.toHaveBeenCalled();
	});

	it.each([
		['the list is empty', [], {}],
		['the dialog is cancelled', [link(ID_A)], { 'plugin:dialog|save': () => null }]
	])('writes nothing when %s', async (_name, list, answers) => {
		const bridge = await withList(list, answers);
		await exportToCSV();
		expect(bridge.commands()).toEqual(list.length ? ['plugin:dialog|save'] : []);
		expect(consoleError).not.toHaveBeenCalled();
	});

	it.each([
		['the dialog fails', [link(ID_A)], { 'plugin:dialog|save': failWith('no dialog') }, 'no dialog'],
		[
			'the write fails',
			[link(ID_A)],
			{ 'plugin:dialog|save': () => '/x.csv', 'plugin:fs|write_text_file': failWith('read-only') },
			'read-only'
		],
		[
			'a name is not a text',
			[link(ID_A, { name: 7 as unknown as string })],
			{ 'plugin:dialog|save': () => '/x.csv' },
			expect.any(TypeError)
		]
	])('writes "Failed to export CSV:" when %s', async (_name, list, answers, error) => {
		const bridge = await withList(list, answers);
		await expect(exportToCSV()).resolves.toBeUndefined();
		expect(consoleError).toHaveBeenCalledWith('Failed to export CSV:', error);
		if (error instanceof TypeError) expect(written(bridge)).toBeUndefined();
	});
});

describe('importFromCSV', () => {
	const bytesOf = (text: string) => new TextEncoder().encode(text);
	const file = (bytes: Uint8Array): Record<string, Answer> => ({
		'plugin:dialog|open': () => '/in/links.csv',
		'plugin:fs|read_text_file': () => bytes
	});

	it('appends the rows of the chosen file and writes the list', async () => {
		const existing = link(ID_A);
		// byte-order mark, an invalid byte, CRLF
		const bytes = new Uint8Array([0xef, 0xbb, 0xbf, ...bytesOf('H\r\n名前,'), 0xff, ...bytesOf(',P,1\r\n')]);
		const bridge = await withList([existing], file(bytes));
		await importFromCSV();
		expect(bridge.calls.slice(0, 2)).toEqual([
			['plugin:dialog|open', { options: { filters: FILTERS, multiple: false } }, undefined],
			['plugin:fs|read_text_file', { path: '/in/links.csv' }, undefined]
		]);
		const list = linkStore.current;
		expect(list).toEqual([
			existing,
			{ ...link(list[1].id), name: '名前', category: '\ufffd', path: 'P', isPinned: true }
		]);
		expect(list[1].id).toMatch(UUID);
		await vi.waitFor(() => expect(bridge.commands()).toContain('refresh_tray_menu'));
		expect(stored(bridge)).toEqual([list]);
	});

	it.each([
		['the dialog is cancelled', { 'plugin:dialog|open': () => null }, ['plugin:dialog|open']],
		['the dialog gives a list', { 'plugin:dialog|open': () => ['/a.csv'] }, ['plugin:dialog|open']],
		['no row is taken', file(bytesOf('H\nalone\n\n')), ['plugin:dialog|open', 'plugin:fs|read_text_file']]
	])('changes nothing when %s', async (_name, answers, commands) => {
		const before = [link(ID_A)];
		const bridge = await withList(before, answers);
		await importFromCSV();
		expect(bridge.commands()).toEqual(commands);
		expect(linkStore.current).toEqual(before);
		expect(consoleError).not.toHaveBeenCalled();
	});

	it.each([
		['the dialog fails', { 'plugin:dialog|open': failWith('no dialog') }, 'no dialog'],
		[
			'the file cannot be read',
			{ 'plugin:dialog|open': () => '/in.csv', 'plugin:fs|read_text_file': failWith('forbidden path') },
			'forbidden path'
		]
	])('writes "Failed to import CSV:" when %s', async (_name, answers, error) => {
		const before = [link(ID_A)];
		await withList(before, answers);
		await importFromCSV();
		expect(consoleError).toHaveBeenCalledWith('Failed to import CSV:', error);
		expect(linkStore.current).toEqual(before);
	});

	it('reads back what it exported, giving fresh ids to records already in the list', async () => {
		const list = [
			link(ID_A, { name: 'He said "yes", then "no"', category: 'Web, misc', path: 'https://example.com/a,b' }),
			link('semi;colon;id-that-is-long-enough', {
				name: '日本語の名前',
				category: '業務',
				path: 'C:\\Program Files\\app.exe',
				isPinned: true,
				isFavorite: true
			}),
			link(ID_B, { name: 'グループ', category: 'Group', path: '', isGroup: true, linkIds: [ID_A, 'gone'] })
		];
		let file: Uint8Array = new Uint8Array();
		const bridge = await withList(list, {
			'plugin:dialog|save': () => '/tmp/links_backup.csv',
			'plugin:fs|write_text_file': (bytes) => void (file = bytes as Uint8Array),
			'plugin:dialog|open': () => '/tmp/links_backup.csv',
			'plugin:fs|read_text_file': () => file
		});
		await exportToCSV();
		await importFromCSV();
		const after = linkStore.current;
		expect(after.slice(0, 3)).toEqual(list);
		const imported = after.slice(3);
		expect(imported.map(({ id: _, ...rest }) => rest)).toEqual(list.map(({ id: _, ...rest }) => rest));
		expect(new Set(after.map((r) => r.id)).size).toBe(6);
		expect(imported.every((r) => UUID.test(r.id))).toBe(true);
		expect(consoleError).not.toHaveBeenCalled();
		await vi.waitFor(() => expect(bridge.commands()).toContain('plugin:store|save'));
	});

	it('imports what the rules give from random bytes, keeping every record well formed and ids unique', async () => {
		await withList([link(ID_A)], file(randomBytes(20_000, 7)));
		await importFromCSV();
		const list = linkStore.current;
		expect(list.length).toBeGreaterThan(1);
		for (const record of list) {
			expect([record.id, record.name, record.category, record.path].every((v) => typeof v === 'string')).toBe(true);
			expect([record.isPinned, record.isFavorite, record.isGroup].every((v) => typeof v === 'boolean')).toBe(true);
			expect(Array.isArray(record.linkIds)).toBe(true);
		}
		expect(new Set(list.map((r) => r.id)).size).toBe(list.length);
		expect(consoleError).not.toHaveBeenCalled();
	});

	it('takes a huge line with an unclosed quote as one last field', async () => {
		const huge = '長い,行'.repeat(250_000);
		await withList([], file(bytesOf(`H\nN,"${huge}\nnext,row`)));
		await importFromCSV();
		const list = linkStore.current;
		expect(list.map((r) => r.name)).toEqual(['N', 'next']);
		expect(list[0].category).toBe(huge);
	});
});

describe('withUniqueIds', () => {
	it('renames ids taken by the list or by an earlier record, keeping the rest', () => {
		const records = [link('a'), link('b'), link('a'), link('c')];
		expect(withUniqueIds(records, ['b'], counter()).map((r) => r.id)).toEqual(['a', 'id-1', 'id-2', 'c']);
	});
});

/** A small seeded generator (mulberry32), so that failures repeat. */
function random(seed: number): () => number {
	return () => {
		seed = (seed + 0x6d2b79f5) | 0;
		let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
		t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
		return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
	};
}

function randomBytes(length: number, seed: number): Uint8Array {
	const next = random(seed);
	return Uint8Array.from({ length }, () => Math.floor(next() * 256));
}

describe('export then import (generated lists)', () => {
	const pieces = [
		'"',
		'""',
		',',
		';',
		' ',
		'\t',
		'\r',
		'a',
		'Z',
		'9',
		'リンク',
		'名',
		'é',
		'😀',
		'𠀋',
		'\u2028',
		'\u00a0',
		'\ufeff'
	];

	function generator(seed: number) {
		const next = random(seed);
		const pick = <T>(items: T[]) => items[Math.floor(next() * items.length)];
		const text = (max: number, from = pieces) =>
			Array.from({ length: Math.floor(next() * max) }, () => pick(from)).join('');
		const id = () => {
			let value = '';
			while (value.length <= 20) value += pick(pieces.filter((p) => p !== ';'));
			return value;
		};
		return () => {
			const ids = Array.from({ length: Math.floor(next() * 6) }, id);
			return ids.map((own): LinkItem => ({
				id: own,
				name: text(12),
				category: text(4),
				path: text(16),
				isPinned: next() < 0.5,
				isFavorite: next() < 0.5,
				isGroup: next() < 0.3,
				linkIds: ids.filter(() => next() < 0.3)
			}));
		};
	}

	it('gives back the same records through the file bytes', () => {
		const list = generator(2024);
		for (let round = 0; round < 300; round++) {
			const links = list();
			const bytes = new TextEncoder().encode(toCsv(links));
			expect(fromCsv(new TextDecoder().decode(bytes)), `round ${round}`).toEqual(links);
		}
	});
});
