import { isPermissionGranted } from '$lib/api/notification';

/** Whether notifications may be shown, asking the host while the page's own state is undecided. */
async function isPermitted(): Promise<boolean> {
	const state = Notification.permission;
	if (state !== 'default') return state === 'granted';
	return isPermissionGranted();
}

/** Shows a desktop notification, asking for permission first when it is not yet given. Never fails. */
export async function notify(title: string, body: string): Promise<void> {
	try {
		const permitted = (await isPermitted()) || (await Notification.requestPermission()) === 'granted';
		if (!permitted) return;
		const options = { title, body };
		new Notification(title, options);
	} catch (error) {
		console.error('Notification error:', error);
	}
}
