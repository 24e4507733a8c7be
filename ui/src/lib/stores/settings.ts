import { get, writable } from 'svelte/store';
import { load as loadStore, type Store } from '../api/store';
import { applyTheme } from '../themes';

export type ViewMode = 'table' | 'grid';

/** The settings record; a stored one is taken as stored, so `viewMode` may be absent or any text. */
export interface Settings {
	theme: string;
	viewMode?: string;
}

const SETTINGS_FILE = 'settings.json';
const SETTINGS_KEY = 'settings';

const settings = writable<Settings>({ theme: 'zinc', viewMode: 'table' });

/** The table shows only for "table"; every other view mode, an absent one included, shows the grid. */
export function isTableView(record: Settings): boolean {
	return record.viewMode === 'table';
}

/** Publishes the record and stores it in the background. */
function publish(store: Store, record: Settings, failure: string): void {
	settings.set(record);
	store
		.set(SETTINGS_KEY, record)
		.then(() => store.save())
		.catch((error) => console.error(failure, error));
}

export const settingsStore = {
	subscribe: settings.subscribe,

	/** Takes and applies the stored record when there is one; failures only reach the console. */
	async load(): Promise<void> {
		try {
			const store = await loadStore(SETTINGS_FILE);
			const stored = await store.get<Settings>(SETTINGS_KEY);
			if (stored) {
				settings.set(stored);
				applyTheme(stored.theme);
			}
		} catch (error) {
			console.error('Failed to load settings:', error);
		}
	},

	/** Rejects, changing nothing, when the store cannot be opened. */
	async setTheme(theme: string): Promise<void> {
		const store = await loadStore(SETTINGS_FILE);
		publish(store, { ...get(settings), theme }, 'Failed to save theme:');
		applyTheme(theme);
	},

	/** Switches the view even when the store cannot be opened; then nothing is written. */
	async setViewMode(viewMode: ViewMode): Promise<void> {
		let store: Store;
		try {
			store = await loadStore(SETTINGS_FILE);
		} catch (error) {
			console.error('Failed to save viewMode:', error);
			settings.update((record) => ({ ...record, viewMode }));
			return;
		}
		publish(store, { ...get(settings), viewMode }, 'Failed to save viewMode:');
	}
};
