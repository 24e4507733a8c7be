import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { stubNotifications } from '$lib/testing/doubles';
import { settle, type FakeHost } from '$lib/testing/fake_host';
import type { isTableView as IsTableView, settingsStore as SettingsStore } from './settings.svelte';

let settingsStore: typeof SettingsStore;
let isTableView: typeof IsTableView;
let host: FakeHost;
let consoleError: ReturnType<typeof vi.spyOn>;

/** A fresh settings module (and bridge) over a fake host whose settings.json is `doc`. */
async function start(doc?: Record<string, unknown>): Promise<void> {
	vi.resetModules();
	const { installFakeHost } = await import('$lib/testing/fake_host');
	host = installFakeHost(doc ? { 'settings.json': doc } : {});
	({ settingsStore, isTableView } = await import('./settings.svelte'));
}

const theme = () => document.documentElement.getAttribute('data-theme');
const saved = () => host.files['settings.json']?.settings;

beforeEach(() => {
	document.documentElement.removeAttribute('data-theme');
	consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe('loading settings', () => {
	it('without a stored record keeps the starting record, applies no theme and writes nothing', async () => {
		await start();
		await settingsStore.load();
		expect(settingsStore.current).toEqual({ theme: 'zinc', viewMode: 'table' });
		expect(isTableView(settingsStore.current)).toBe(true);
		expect(theme()).toBeNull();
		expect(host.commands()).toEqual(['plugin:store|load', 'plugin:store|get']);
	});

	it.each([
		[{ theme: 'rose', viewMode: 'table' }, 'rose', true],
		[{ theme: 'blue' }, 'blue', false],
		[{ theme: 'purple', viewMode: 'cards' }, 'purple', false]
	])('takes %j as stored and applies its theme', async (record, applied, table) => {
		await start({ settings: record });
		await settingsStore.load();
		expect(settingsStore.current).toEqual(record);
		expect(theme()).toBe(applied);
		expect(isTableView(settingsStore.current)).toBe(table);
	});

	it.each([null, false, 0, ''])('ignores a stored %j', async (value) => {
		await start({ settings: value });
		await settingsStore.load();
		expect(settingsStore.current).toEqual({ theme: 'zinc', viewMode: 'table' });
		expect(theme()).toBeNull();
	});

	it('logs a failure and keeps the record', async () => {
		await start({ settings: { theme: 'blue', viewMode: 'grid' } });
		host.failing.set('plugin:store|get', 'unreadable');
		await expect(settingsStore.load()).resolves.toBeUndefined();
		expect(settingsStore.current).toEqual({ theme: 'zinc', viewMode: 'table' });
		expect(consoleError).toHaveBeenCalledWith(
			'Failed to load settings:',
			expect.objectContaining({ message: 'unreadable' })
		);
	});
});

describe('changing settings', () => {
	it('setTheme applies the theme and writes it with the unchanged view mode, without a tray refresh', async () => {
		await start({ settings: { theme: 'green' }, other: 1 });
		await settingsStore.load();
		await settingsStore.setTheme('blue');
		expect(settingsStore.current).toEqual({ theme: 'blue' });
		expect(theme()).toBe('blue');
		await settle();
		expect(host.files['settings.json']).toEqual({ settings: { theme: 'blue' }, other: 1 });
		expect(host.commands().slice(2)).toEqual(['plugin:store|load', 'plugin:store|set', 'plugin:store|save']);
	});

	it('setViewMode publishes and writes the record with the theme kept', async () => {
		await start();
		await settingsStore.setViewMode('grid');
		expect(settingsStore.current).toEqual({ theme: 'zinc', viewMode: 'grid' });
		await settle();
		expect(saved()).toEqual({ theme: 'zinc', viewMode: 'grid' });
		expect(theme()).toBeNull();
	});

	it('setTheme changes nothing and logs nothing when the store cannot be opened', async () => {
		await start();
		await settingsStore.load();
		host.calls.length = 0;
		host.failing.set('plugin:store|load', 'no store');
		await expect(settingsStore.setTheme('rose')).rejects.toThrow('no store');
		expect(settingsStore.current).toEqual({ theme: 'zinc', viewMode: 'table' });
		expect(theme()).toBeNull();
		expect(consoleError).not.toHaveBeenCalled();
	});

	it('setViewMode switches in memory only when the store cannot be opened', async () => {
		await start();
		await settingsStore.load();
		host.calls.length = 0;
		host.failing.set('plugin:store|load', 'no store');
		await settingsStore.setViewMode('grid');
		await settle();
		expect(settingsStore.current.viewMode).toBe('grid');
		expect(host.commands()).toEqual(['plugin:store|load']);
		expect(consoleError).toHaveBeenCalledWith(
			'Failed to save viewMode:',
			expect.objectContaining({ message: 'no store' })
		);
	});

	it.each([
		['setTheme', () => settingsStore.setTheme('slate'), 'Failed to save theme:'],
		['setViewMode', () => settingsStore.setViewMode('grid'), 'Failed to save viewMode:']
	])('%s logs a failed save and keeps the change', async (_name, change, line) => {
		await start();
		host.failing.set('plugin:store|save', 'read-only');
		await change();
		await settle();
		expect(saved()).toBeUndefined();
		expect(consoleError).toHaveBeenCalledWith(line, expect.objectContaining({ message: 'read-only' }));
	});
});

describe('a stored record that cannot be taken', () => {
	it.each([
		['cannot be read', { settings: { theme: 'rose' } }, 'cannot parse settings.json'],
		['is a text', { settings: 'dark' }, '「settings」'],
		['is a list', { settings: [{ theme: 'rose' }] }, '「settings」']
	])('when it %s, is named on the page and no change is made or written', async (_name, doc, reason) => {
		const notices = stubNotifications('granted', async () => 'granted');
		await start(doc);
		if (reason.startsWith('cannot')) host.failing.set('plugin:store|load', reason);
		await settingsStore.load();
		const { fileProblems } = await import('./stored_document.svelte');
		expect(fileProblems.current).toEqual([
			expect.objectContaining({ what: '設定', file: 'settings.json', reason: expect.stringContaining(reason) })
		]);

		await settingsStore.setTheme('slate');
		await settingsStore.setViewMode('grid');
		await settle();
		expect(settingsStore.current).toEqual({ theme: 'zinc', viewMode: 'table' });
		expect(host.files['settings.json']).toEqual(doc);
		expect(notices.shown.map(([title]) => title)).toEqual(['エラー', 'エラー']);

		host.failing.clear();
		host.files['settings.json'] = { settings: { theme: 'green', viewMode: 'grid' } };
		await settingsStore.setTheme('slate');
		await settle();
		expect(saved()).toEqual({ theme: 'slate', viewMode: 'grid' });
		expect(fileProblems.current).toEqual([]);
	});
});
