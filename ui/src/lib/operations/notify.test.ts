import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setInvokeForTests } from '$lib/ipc';
import { installBridge, stubNotifications } from '$lib/testing/doubles';
import { notify } from './notify';

let consoleError: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
	consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
	setInvokeForTests(undefined);
	vi.unstubAllGlobals();
	vi.restoreAllMocks();
});

const GRANTED = 'plugin:notification|is_permission_granted';

describe('notify permission steps', () => {
	it.each([
		// page state, host answer (asked only while "default"), request answer, host asked, requested, shown
		['granted', undefined, 'granted', false, false, true],
		['denied', undefined, 'granted', false, true, true],
		['denied', undefined, 'denied', false, true, false],
		['default', true, 'denied', true, false, true],
		['default', false, 'granted', true, true, true],
		['default', false, 'default', true, true, false],
		['default', 'granted', 'denied', true, true, false]
	] as const)('state %s, host %j, request %s', async (state, host, request, asked, requested, shown) => {
		const bridge = installBridge({ [GRANTED]: () => host });
		const notifications = stubNotifications(state, async () => request);
		await notify('タイトル', '本文');
		expect(bridge.commands()).toEqual(asked ? [GRANTED] : []);
		expect(notifications.requestPermission).toHaveBeenCalledTimes(requested ? 1 : 0);
		expect(notifications.shown).toEqual(shown ? [['タイトル', { title: 'タイトル', body: '本文' }]] : []);
		expect(consoleError).not.toHaveBeenCalled();
	});

	it.each<[string, () => unknown, () => Promise<string>, string]>([
		['the host check fails', () => Promise.reject('no host'), async () => 'granted', 'no host'],
		['the permission request fails', () => false, () => Promise.reject('refused'), 'refused']
	])('writes "Notification error:" and shows nothing when %s', async (_name, host, request, error) => {
		installBridge({ [GRANTED]: host });
		const notifications = stubNotifications('default', request);
		await expect(notify('t', 'b')).resolves.toBeUndefined();
		expect(consoleError).toHaveBeenCalledWith('Notification error:', error);
		expect(notifications.shown).toEqual([]);
	});

	it('survives a page without the notification interface', async () => {
		vi.stubGlobal('Notification', undefined);
		await notify('t', 'b');
		expect(consoleError).toHaveBeenCalledWith('Notification error:', expect.any(TypeError));
	});
});
