// Test doubles for the page actions: a bridge that answers by command, and the web notification interface.
import { vi } from 'vitest';
import { setInvokeForTests, type InvokeArgs, type InvokeOptions } from '$lib/ipc';

export type Answer = (args: InvokeArgs | undefined, options: InvokeOptions | undefined) => unknown;

export interface TestBridge {
	calls: [string, InvokeArgs | undefined, InvokeOptions | undefined][];
	commands(): string[];
}

/** Routes every command to its answer (a thrown error or rejection fails the call); unlisted commands answer null. */
export function installBridge(answers: Record<string, Answer> = {}): TestBridge {
	const bridge: TestBridge = { calls: [], commands: () => bridge.calls.map(([command]) => command) };
	setInvokeForTests(async (command, args, options) => {
		bridge.calls.push([command, args, options]);
		const answer = answers[command];
		return answer ? answer(args, options) : null;
	});
	return bridge;
}

/** A command that fails with a text, as the host's do. */
export const failWith =
	(text: string): Answer =>
	() =>
		Promise.reject(text);

export interface Notifications {
	/** Title and options of every notification created. */
	shown: [string, NotificationOptions | undefined][];
	requestPermission: ReturnType<typeof vi.fn>;
}

/** Stubs `Notification` with a permission state and the answer to a permission request. */
export function stubNotifications(permission: NotificationPermission, onRequest: () => Promise<string>): Notifications {
	const shown: Notifications['shown'] = [];
	const requestPermission = vi.fn(onRequest);
	class FakeNotification {
		static permission = permission;
		static requestPermission = requestPermission;
		constructor(title: string, options?: NotificationOptions) {
			shown.push([title, options]);
		}
	}
	vi.stubGlobal('Notification', FakeNotification);
	return { shown, requestPermission };
}
