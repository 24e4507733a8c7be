import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { FakeHost } from '$lib/testing/fake_host';

let host: FakeHost;
let testing: typeof import('@testing-library/svelte');

/** Mounts a fresh page over a fake host holding `files`; `wrap` may stand between the page and the host. */
async function mountPage(files: Record<string, Record<string, unknown>> = {}, wrap?: (host: FakeHost) => unknown) {
	vi.resetModules();
	testing = await import('@testing-library/svelte');
	const { installFakeHost } = await import('$lib/testing/fake_host');
	host = installFakeHost(files);
	await wrap?.(host);
	const { default: Page } = await import('./+page.svelte');
	testing.render(Page);
	await vi.advanceTimersByTimeAsync(0);
}

const trayRefreshes = () => host.commands().filter((c) => c === 'refresh_tray_menu').length;
const listArea = () => document.querySelector('[data-view]');

beforeEach(() => {
	vi.useFakeTimers();
	document.documentElement.removeAttribute('data-theme');
});
afterEach(() => {
	testing.cleanup();
	vi.useRealTimers();
});

describe('page start', () => {
	it('shows the starting values, writes nothing, asks no permission and refreshes the tray once after one second', async () => {
		await mountPage();
		expect(listArea()?.getAttribute('data-view')).toBe('table');
		expect(document.documentElement.hasAttribute('data-theme')).toBe(false);
		expect(host.calls).toEqual([
			['plugin:store|load', { path: 'links.json' }],
			['plugin:store|load', { path: 'settings.json' }],
			['plugin:store|get', { rid: 0, key: 'links' }],
			['plugin:store|get', { rid: 1, key: 'settings' }]
		]);
		await vi.advanceTimersByTimeAsync(999);
		expect(trayRefreshes()).toBe(0);
		await vi.advanceTimersByTimeAsync(1);
		expect(trayRefreshes()).toBe(1);
		await vi.advanceTimersByTimeAsync(5000);
		expect(host.commands().slice(4)).toEqual(['refresh_tray_menu']);
	});

	it('refreshes the tray one second after a slow link load has finished', async () => {
		let release!: () => void;
		const held = new Promise<void>((resolve) => (release = resolve));
		await mountPage({}, async (fake) => {
			const { setInvokeForTests } = await import('$lib/ipc');
			setInvokeForTests(async (command, args, options) => {
				if (command === 'plugin:store|get' && (args as { key: string }).key === 'links') await held;
				return fake.invoke(command, args, options);
			});
		});
		await vi.advanceTimersByTimeAsync(3000);
		expect(trayRefreshes()).toBe(0);
		release();
		await vi.advanceTimersByTimeAsync(999);
		expect(trayRefreshes()).toBe(0);
		await vi.advanceTimersByTimeAsync(1);
		expect(trayRefreshes()).toBe(1);
	});

	it.each([
		[{ theme: 'blue' }, 'blue', 'grid'],
		[{ theme: 'rose', viewMode: 'table' }, 'rose', 'table']
	])('follows a stored record %j', async (record, theme, view) => {
		await mountPage({ 'settings.json': { settings: record } });
		expect(document.documentElement.getAttribute('data-theme')).toBe(theme);
		expect(listArea()?.getAttribute('data-view')).toBe(view);
	});

	it('still refreshes the tray after a failed link load', async () => {
		vi.spyOn(console, 'error').mockImplementation(() => {});
		await mountPage({}, (fake) => fake.failing.set('plugin:store|get', 'broken'));
		await vi.advanceTimersByTimeAsync(1000);
		expect(trayRefreshes()).toBe(1);
	});
});

describe('settings panel in the page', () => {
	it('is closed at start, opens and closes with the settings button and stays open while choosing a theme', async () => {
		await mountPage();
		const { screen, fireEvent } = testing;
		expect(screen.queryByText('テーマ設定:')).toBeNull();
		const toggle = screen.getByTitle('設定');
		await fireEvent.click(toggle);
		// The panel's code is loaded after the first paint, or when it is first opened.
		expect(await screen.findByRole('button', { name: 'Zinc', pressed: true })).toBeTruthy();
		await fireEvent.click(screen.getByRole('button', { name: 'Blue' }));
		await vi.advanceTimersByTimeAsync(0);
		expect(document.documentElement.getAttribute('data-theme')).toBe('blue');
		expect(host.files['settings.json']).toEqual({ settings: { theme: 'blue', viewMode: 'table' } });
		expect(screen.getByRole('button', { name: 'Blue', pressed: true })).toBeTruthy();
		expect(screen.getByRole('button', { name: 'Zinc', pressed: false })).toBeTruthy();
		await fireEvent.click(toggle);
		expect(screen.queryByText('テーマ設定:')).toBeNull();
	});
});
