import { afterEach, describe, expect, it } from 'vitest';
import { invoke, setInvokeForTests } from '$lib/ipc';

describe('invoke', () => {
	afterEach(() => {
		setInvokeForTests(undefined);
		delete window.__TOVRANDEL_IPC__;
	});

	it('rejects with a clear error when the bridge is absent', async () => {
		await expect(invoke('open_link')).rejects.toThrow(/bridge is not available.*open_link/);
	});

	it('passes command, arguments and options to the bridge', async () => {
		const calls: unknown[][] = [];
		window.__TOVRANDEL_IPC__ = {
			invoke: async (...a) => {
				calls.push(a);
				return 7;
			}
		};
		expect(await invoke<number>('x', { a: 1 }, { headers: { h: 'v' } })).toBe(7);
		expect(calls).toEqual([['x', { a: 1 }, { headers: { h: 'v' } }]]);
	});

	it('prefers the fake installed for tests', async () => {
		setInvokeForTests(async (cmd) => `fake:${cmd}`);
		expect(await invoke<string>('y')).toBe('fake:y');
	});
});
