import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setInvokeForTests, type InvokeArgs, type InvokeOptions } from '$lib/ipc';
import * as clipboard from './clipboard';
import * as dialog from './dialog';
import { readTextFile, writeTextFile } from './fs';
import * as host from './host';
import * as notification from './notification';
import * as opener from './opener';
import { Store, load } from './store';

type Call = [string, InvokeArgs | undefined, InvokeOptions | undefined];
let calls: Call[];
let answer: unknown;

beforeEach(() => {
	calls = [];
	answer = null;
	setInvokeForTests(async (cmd, args, options) => {
		calls.push([cmd, args, options]);
		return answer;
	});
});
afterEach(() => setInvokeForTests(undefined));

describe('clients send the wire contract', () => {
	const store = new Store(7);
	const cases: [string, () => Promise<unknown>, string, InvokeArgs?][] = [
		['launch link', () => host.launchLink('C:\\a'), 'launch_link', { path: 'C:\\a' }],
		['reveal link', () => host.revealLink('/tmp/a'), 'reveal_link', { path: '/tmp/a' }],
		['open terminal', () => host.openTerminal('D:\\work'), 'open_terminal', { path: 'D:\\work' }],
		['refresh tray menu', () => host.refreshTrayMenu(), 'refresh_tray_menu', undefined],
		['store load', () => load('links.json'), 'plugin:store|load', { path: 'links.json' }],
		[
			'store load with options',
			() => Store.load('a.json', { x: 1 }),
			'plugin:store|load',
			{ path: 'a.json', options: { x: 1 } }
		],
		['store find', () => Store.find('a.json'), 'plugin:store|get_store', { path: 'a.json' }],
		['store set', () => store.set('k', [1]), 'plugin:store|set', { rid: 7, key: 'k', value: [1] }],
		['store has', () => store.has('k'), 'plugin:store|has', { rid: 7, key: 'k' }],
		['store delete', () => store.delete('k'), 'plugin:store|delete', { rid: 7, key: 'k' }],
		['store clear', () => store.clear(), 'plugin:store|clear', { rid: 7 }],
		['store reset', () => store.reset(), 'plugin:store|reset', { rid: 7 }],
		['store keys', () => store.keys(), 'plugin:store|keys', { rid: 7 }],
		['store values', () => store.values(), 'plugin:store|values', { rid: 7 }],
		['store entries', () => store.entries(), 'plugin:store|entries', { rid: 7 }],
		['store length', () => store.length(), 'plugin:store|length', { rid: 7 }],
		['store reload', () => store.reload(), 'plugin:store|reload', { rid: 7 }],
		['store save', () => store.save(), 'plugin:store|save', { rid: 7 }],
		['store close', () => store.close(), 'plugin:resources|close', { rid: 7 }],
		['dialog open', () => dialog.open({ multiple: false }), 'plugin:dialog|open', { options: { multiple: false } }],
		['dialog save defaults', () => dialog.save(), 'plugin:dialog|save', { options: {} }],
		['clipboard write', () => clipboard.writeText('C:\\a'), 'plugin:clipboard-manager|write_text', { text: 'C:\\a' }],
		['clipboard read', () => clipboard.readText(), 'plugin:clipboard-manager|read_text', undefined],
		['open url', () => opener.openUrl('https://x'), 'plugin:opener|open_url', { url: 'https://x' }],
		[
			'open url with',
			() => opener.openUrl('https://x', 'firefox'),
			'plugin:opener|open_url',
			{ url: 'https://x', with: 'firefox' }
		],
		['open path', () => opener.openPath('/tmp'), 'plugin:opener|open_path', { path: '/tmp' }],
		['reveal one', () => opener.revealItemInDir('/tmp/a'), 'plugin:opener|reveal_item_in_dir', { paths: ['/tmp/a'] }],
		[
			'reveal many',
			() => opener.revealItemInDir(['/a', '/b']),
			'plugin:opener|reveal_item_in_dir',
			{ paths: ['/a', '/b'] }
		],
		[
			'permission granted?',
			() => notification.isPermissionGranted(),
			'plugin:notification|is_permission_granted',
			undefined
		],
		['request permission', () => notification.requestPermission(), 'plugin:notification|request_permission', undefined],
		[
			'notify',
			() => notification.sendNotification({ title: 'T', body: 'B' }),
			'plugin:notification|notify',
			{ options: { title: 'T', body: 'B' } }
		],
		[
			'notify title only',
			() => notification.sendNotification('T'),
			'plugin:notification|notify',
			{ options: { title: 'T' } }
		]
	];

	it.each(cases)('%s', async (_name, call, command, args) => {
		await call();
		expect(calls).toEqual([[command, args, undefined]]);
	});
});

describe('store answers', () => {
	it('get gives the value only when the key exists, keeping a stored null', async () => {
		const store = new Store(1);
		answer = [null, false];
		expect(await store.get('k')).toBeUndefined();
		answer = [null, true];
		expect(await store.get('k')).toBeNull();
		answer = [[{ id: 'a' }], true];
		expect(await store.get('k')).toEqual([{ id: 'a' }]);
	});

	it('load and find carry the resource id; find gives null for an unopened file', async () => {
		answer = 3;
		expect((await load('x.json')).rid).toBe(3);
		answer = null;
		expect(await Store.find('x.json')).toBeNull();
	});
});

describe('text files', () => {
	it('reads UTF-8, dropping a byte-order mark and replacing invalid bytes', async () => {
		answer = new Uint8Array([0xef, 0xbb, 0xbf, 0xe5, 0x90, 0x8d, 0x2c, 0xff, 0x0a]);
		expect(await readTextFile('/t/a.csv')).toBe('名,\ufffd\n');
		answer = new Uint8Array([0x61]).buffer;
		expect(await readTextFile('/t/a.csv')).toBe('a');
		expect(calls[0]).toEqual(['plugin:fs|read_text_file', { path: '/t/a.csv' }, undefined]);
	});

	it('writes the UTF-8 bytes as raw payload with the encoded path header', async () => {
		await writeTextFile('/tmp/ä b/links_backup.csv', '名称\r\n');
		const [command, payload, options] = calls[0];
		expect(command).toBe('plugin:fs|write_text_file');
		expect(ArrayBuffer.isView(payload)).toBe(true);
		expect(Array.from(payload as Uint8Array)).toEqual([0xe5, 0x90, 0x8d, 0xe7, 0xa7, 0xb0, 0x0d, 0x0a]);
		expect(options).toEqual({ headers: { path: '%2Ftmp%2F%C3%A4%20b%2Flinks_backup.csv', options: '{}' } });
	});
});

describe('notification permission', () => {
	it.each([
		[true, true],
		[false, false],
		['granted', false],
		[null, false]
	])('host answer %j counts as granted: %s', async (host, granted) => {
		answer = host;
		expect(await notification.isPermissionGranted()).toBe(granted);
	});
});
