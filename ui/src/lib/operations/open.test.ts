import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setInvokeForTests } from '$lib/ipc';
import { linkStore, type LinkItem } from '$lib/stores/links.svelte';
import { failWith, installBridge, stubNotifications, type Answer, type Notifications } from '$lib/testing/doubles';
import { copyPath, GROUP_STEP_MS, launchGroup, launchPath, openTerminalAt, revealPath } from './open';

let consoleError: ReturnType<typeof vi.spyOn>;
let notifications: Notifications;

beforeEach(() => {
	consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
	notifications = stubNotifications('granted', async () => 'granted');
});
afterEach(() => {
	setInvokeForTests(undefined);
	vi.useRealTimers();
	vi.unstubAllGlobals();
	vi.restoreAllMocks();
});

const titles = () => notifications.shown.map(([title, options]) => [title, options?.body]);

describe('single actions', () => {
	// action, path, command sent, its arguments, console line and notification body on failure
	const cases: [string, (path: string) => Promise<void>, string, string, object, string, string][] = [
		[
			'launchPath',
			launchPath,
			'C:\\Tools\\app.exe',
			'launch_link',
			{ path: 'C:\\Tools\\app.exe' },
			'Failed to open path:',
			'パスを開けませんでした: '
		],
		[
			'launchPath of a web address',
			launchPath,
			'https://example.com',
			'launch_link',
			{ path: 'https://example.com' },
			'Failed to open path:',
			'パスを開けませんでした: '
		],
		[
			'revealPath',
			revealPath,
			'/home/u/a.txt',
			'reveal_link',
			{ path: '/home/u/a.txt' },
			'Failed to reveal in explorer:',
			'フォルダを開けませんでした: '
		],
		[
			'revealPath of "http…"',
			revealPath,
			'https://example.com',
			'plugin:opener|open_url',
			{ url: 'https://example.com' },
			'Failed to reveal in explorer:',
			'フォルダを開けませんでした: '
		],
		[
			'revealPath of "HTTP…"',
			revealPath,
			'HTTPS://EXAMPLE.COM',
			'reveal_link',
			{ path: 'HTTPS://EXAMPLE.COM' },
			'Failed to reveal in explorer:',
			'フォルダを開けませんでした: '
		],
		[
			'openTerminalAt',
			openTerminalAt,
			'D:\\work',
			'open_terminal',
			{ path: 'D:\\work' },
			'Failed to open terminal:',
			'コマンドプロンプトを開けませんでした: '
		]
	];

	it.each(cases)('%s sends its command and shows nothing on success', async (_name, action, path, command, args) => {
		const bridge = installBridge();
		await action(path);
		expect(bridge.calls).toEqual([[command, args, undefined]]);
		expect(notifications.shown).toEqual([]);
		expect(consoleError).not.toHaveBeenCalled();
	});

	it.each(cases)(
		'%s reports a failure with the error text',
		async (_name, action, path, command, _args, line, body) => {
			installBridge({ [command]: failWith('Path not found') });
			await expect(action(path)).resolves.toBeUndefined();
			expect(consoleError).toHaveBeenCalledWith(line, 'Path not found');
			expect(titles()).toEqual([['エラー', body + 'Path not found']]);
		}
	);

	it('takes the message of a failure raised in the page itself', async () => {
		setInvokeForTests(undefined);
		await launchPath('/a');
		expect(titles()).toEqual([
			['エラー', 'パスを開けませんでした: host bridge is not available (command "launch_link")']
		]);
	});

	it.each(['https://example.com', 'httpfoo'])('openTerminalAt(%s) sends nothing and shows nothing', async (path) => {
		const bridge = installBridge();
		await openTerminalAt(path);
		expect(bridge.calls).toEqual([]);
		expect(notifications.shown).toEqual([]);
	});

	it.each([
		[
			'openTerminalAt',
			openTerminalAt,
			'open_terminal',
			'Failed to open terminal:',
			'コマンドプロンプトを開けませんでした: '
		],
		['revealPath', revealPath, 'reveal_link', 'Failed to reveal in explorer:', 'フォルダを開けませんでした: ']
	])(
		'%s of a stored record without a path reports the host refusing it',
		async (_name, action, command, line, body) => {
			const refusal = `command ${command} missing required key path`;
			const bridge = installBridge({ [command]: failWith(refusal) });
			const record = { id: 'a', name: 'A' } as LinkItem;
			await expect(action(record.path)).resolves.toBeUndefined();
			expect(bridge.calls).toEqual([[command, { path: undefined }, undefined]]);
			expect(consoleError).toHaveBeenCalledWith(line, refusal);
			expect(titles()).toEqual([['エラー', body + refusal]]);
		}
	);

	it('copyPath writes the clipboard and shows "コピー成功"', async () => {
		const bridge = installBridge();
		await copyPath('C:\\a b');
		expect(bridge.calls).toEqual([['plugin:clipboard-manager|write_text', { text: 'C:\\a b' }, undefined]]);
		expect(titles()).toEqual([['コピー成功', 'パスをクリップボードにコピーしました。']]);
	});

	it('copyPath reports a failure with its fixed text', async () => {
		installBridge({ 'plugin:clipboard-manager|write_text': failWith('denied') });
		await copyPath('C:\\a');
		expect(consoleError).toHaveBeenCalledWith('Failed to copy to clipboard:', 'denied');
		expect(titles()).toEqual([['エラー', 'コピーに失敗しました。権限を確認してください。']]);
	});

	it('leaves only the console line when notifications are refused', async () => {
		notifications = stubNotifications('denied', async () => 'denied');
		installBridge({ launch_link: failWith('gone') });
		await launchPath('/a');
		expect(consoleError.mock.calls).toEqual([['Failed to open path:', 'gone']]);
		expect(notifications.shown).toEqual([]);
	});
});

describe('launchGroup', () => {
	const link = (id: string, fields: Partial<LinkItem> = {}): LinkItem => ({
		id,
		name: id,
		path: `/links/${id}`,
		category: 'Local',
		isPinned: false,
		isFavorite: false,
		isGroup: false,
		linkIds: [],
		...fields
	});
	const group = (linkIds: string[] | undefined) =>
		link('group', { isGroup: true, path: '', linkIds: linkIds as string[] });

	/** Loads `list` into the link store, then routes `launch_link` to `launch` and logs when each open is asked. */
	async function withList(list: LinkItem[], launch: Answer = () => null) {
		installBridge({ 'plugin:store|get': () => [list, true] });
		await linkStore.load();
		const opened: [string, number][] = [];
		installBridge({
			launch_link: (args, options) => {
				opened.push([(args as { path: string }).path, Date.now()]);
				return launch(args, options);
			}
		});
		return opened;
	}

	it('opens members in list order, once each, skipping groups and removed ids, pausing after every open', async () => {
		vi.useFakeTimers({ now: 0 });
		const list = [link('a'), link('b'), link('inner', { isGroup: true, path: '' }), link('c')];
		// a's open takes 50 ms: the pause starts when it has finished
		const opened = await withList(list, (args) =>
			(args as { path: string }).path === '/links/a' ? new Promise((resolve) => setTimeout(resolve, 50)) : null
		);
		let finished = -1;
		void launchGroup(group(['c', 'a', 'gone', 'inner', 'c'])).then(() => (finished = Date.now()));
		await vi.advanceTimersByTimeAsync(1000);
		expect(opened).toEqual([
			['/links/a', 0],
			['/links/c', 50 + GROUP_STEP_MS]
		]);
		expect(finished).toBe(50 + 2 * GROUP_STEP_MS);
	});

	it('reports a failing member and still opens the rest', async () => {
		vi.useFakeTimers();
		const opened = await withList([link('a'), link('b'), link('c')], (args) =>
			(args as { path: string }).path === '/links/b' ? Promise.reject('b is gone') : null
		);
		const done = launchGroup(group(['a', 'b', 'c']));
		await vi.runAllTimersAsync();
		await done;
		expect(opened.map(([path]) => path)).toEqual(['/links/a', '/links/b', '/links/c']);
		expect(titles()).toEqual([['エラー', 'パスを開けませんでした: b is gone']]);
	});

	it.each([
		['an empty member list', []],
		['no member list', undefined]
	])('opens nothing for a group with %s', async (_name, linkIds) => {
		const opened = await withList([link('a')]);
		await launchGroup(group(linkIds));
		expect(opened).toEqual([]);
		expect(notifications.shown).toEqual([]);
	});
});
