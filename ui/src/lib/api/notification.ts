import { invoke } from '$lib/ipc';

export type Permission = 'granted' | 'denied' | 'default';

export interface NotificationOptions {
	title: string;
	body?: string;
}

/** True only when the host answers that notifications are permitted. */
export async function isPermissionGranted(): Promise<boolean> {
	return (await invoke('plugin:notification|is_permission_granted')) === true;
}

export function requestPermission(): Promise<Permission> {
	return invoke('plugin:notification|request_permission');
}

/** Shows a desktop notification; a plain text is its title. */
export async function sendNotification(options: NotificationOptions | string): Promise<void> {
	const fields = typeof options === 'string' ? { title: options } : options;
	await invoke('plugin:notification|notify', { options: fields });
}
