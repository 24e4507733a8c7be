// The page's only channel to the host: the bridge the host injects at document start.

export type InvokeArgs = Record<string, unknown> | Uint8Array;
export interface InvokeOptions {
	headers?: Record<string, string>;
}
export type InvokeFn = (cmd: string, args?: InvokeArgs, options?: InvokeOptions) => Promise<unknown>;

declare global {
	interface Window {
		__TOVRANDEL_IPC__?: { invoke: InvokeFn };
	}
}

let override: InvokeFn | undefined;

/** Calls a host command and resolves with its answer; rejects with the host's error. */
export function invoke<T>(cmd: string, args?: InvokeArgs, options?: InvokeOptions): Promise<T> {
	if (override) return override(cmd, args, options) as Promise<T>;
	const bridge = typeof window === 'undefined' ? undefined : window.__TOVRANDEL_IPC__;
	if (!bridge) {
		return Promise.reject(new Error(`host bridge is not available (command "${cmd}")`));
	}
	return bridge.invoke(cmd, args, options) as Promise<T>;
}

/** Routes every invoke to `fn` (a fake host) until called again with undefined. */
export function setInvokeForTests(fn: InvokeFn | undefined): void {
	override = fn;
}
