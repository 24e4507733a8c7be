import { load as loadStore, type Store } from '../api/store';
import { applyTheme } from '../themes';
import { errorText, StoredDocument } from './stored_document.svelte';

export type ViewMode = 'table' | 'grid';

/** The settings record; a stored one is taken as stored, so `viewMode` may be absent or any text. */
export interface Settings {
	theme: string;
	viewMode?: string;
}

const SETTINGS_FILE = 'settings.json';
const SETTINGS_KEY = 'settings';

let settings = $state.raw<Settings>({ theme: 'zinc', viewMode: 'table' });

/** The table shows only for "table"; every other view mode, an absent one included, shows the grid. */
export function isTableView(record: Settings): boolean {
	return record.viewMode === 'table';
}

/** Takes and applies the stored record when there is one; anything but an object is left in the file, untouched. */
async function readSettings(again: boolean): Promise<string | null> {
	try {
		const store = await loadStore(SETTINGS_FILE);
		if (again) await store.reload();
		const stored = await store.get<unknown>(SETTINGS_KEY);
		if (!stored) return null;
		if (typeof stored !== 'object' || Array.isArray(stored)) {
			const problem = '「settings」が設定の項目の集まりではありません';
			console.error('Failed to load settings:', problem);
			return problem;
		}
		const record = stored as Settings;
		settings = record;
		applyTheme(record.theme);
		return null;
	} catch (error) {
		console.error('Failed to load settings:', error);
		return errorText(error);
	}
}

const storedSettings = new StoredDocument('設定', SETTINGS_FILE, readSettings);

/** Whether a change may be made: the stored record has been read, now or just before (see StoredDocument). */
function mayChange(): boolean | Promise<boolean> {
	return storedSettings.loaded || storedSettings.ready();
}

/** Publishes the record and stores it in the background. */
function publish(store: Store, record: Settings, failure: string): void {
	settings = record;
	store
		.set(SETTINGS_KEY, record)
		.then(() => store.save())
		.catch((error) => console.error(failure, error));
}

export const settingsStore = {
	/** The record as it stands; reading it in a component or effect tracks it. */
	get current(): Settings {
		return settings;
	},

	/**
	 * Takes and applies the stored record when there is one. A failure goes to the console and is shown
	 * on the page until a later load succeeds; meanwhile no change is made. Never rejects.
	 */
	load(): Promise<void> {
		return storedSettings.load();
	},

	/** Rejects, changing nothing, when the store cannot be opened; refused while the stored record cannot be read. */
	async setTheme(theme: string): Promise<void> {
		if (!(await mayChange())) return;
		const store = await loadStore(SETTINGS_FILE);
		publish(store, { ...settings, theme }, 'Failed to save theme:');
		applyTheme(theme);
	},

	/**
	 * Switches the view even when the store cannot be opened; then nothing is written.
	 * Refused while the stored record cannot be read.
	 */
	async setViewMode(viewMode: ViewMode): Promise<void> {
		if (!(await mayChange())) return;
		let store: Store;
		try {
			store = await loadStore(SETTINGS_FILE);
		} catch (error) {
			console.error('Failed to save viewMode:', error);
			settings = { ...settings, viewMode };
			return;
		}
		publish(store, { ...settings, viewMode }, 'Failed to save viewMode:');
	}
};
