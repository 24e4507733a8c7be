// Host commands (`launch_link`, `refresh_tray_menu`, ...) go through the bridge as they are.
export { invoke } from '$lib/ipc';
export type { InvokeArgs, InvokeFn, InvokeOptions } from '$lib/ipc';
