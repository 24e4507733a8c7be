import { invoke } from '$lib/ipc';

/** A key-value document kept by the host in one JSON file, addressed by its resource id. */
export class Store {
	constructor(readonly rid: number) {}

	/** Opens the store of `path`; the same file always gives the same store. A missing file gives an empty store. */
	static async load(path: string, options?: Record<string, unknown>): Promise<Store> {
		const args = options === undefined ? { path } : { path, options };
		return new Store(await invoke<number>('plugin:store|load', args));
	}

	/** The store already open for `path`, or null. */
	static async find(path: string): Promise<Store | null> {
		const rid = await invoke<number | null>('plugin:store|get_store', { path });
		return rid === null ? null : new Store(rid);
	}

	/** The value of `key`; undefined when the key does not exist (a stored null stays null). */
	async get<T>(key: string): Promise<T | undefined> {
		const [value, exists] = await this.call<[T, boolean]>('get', { key });
		return exists ? value : undefined;
	}

	async set(key: string, value: unknown): Promise<void> {
		await this.call('set', { key, value });
	}

	has(key: string): Promise<boolean> {
		return this.call('has', { key });
	}

	/** Removes `key`; true when it existed. */
	delete(key: string): Promise<boolean> {
		return this.call('delete', { key });
	}

	async clear(): Promise<void> {
		await this.call('clear');
	}

	async reset(): Promise<void> {
		await this.call('reset');
	}

	keys(): Promise<string[]> {
		return this.call('keys');
	}

	values<T = unknown>(): Promise<T[]> {
		return this.call('values');
	}

	entries<T = unknown>(): Promise<[string, T][]> {
		return this.call('entries');
	}

	length(): Promise<number> {
		return this.call('length');
	}

	/** Reads the file again, dropping unsaved changes. */
	async reload(): Promise<void> {
		await this.call('reload');
	}

	/** Writes the whole store to its file. */
	async save(): Promise<void> {
		await this.call('save');
	}

	/** Releases the resource id; the store object is unusable afterwards. */
	async close(): Promise<void> {
		await invoke('plugin:resources|close', { rid: this.rid });
	}

	private call<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
		return invoke<T>(`plugin:store|${command}`, { rid: this.rid, ...args });
	}
}

/** Opens the store of `path` (see `Store.load`). */
export function load(path: string, options?: Record<string, unknown>): Promise<Store> {
	return Store.load(path, options);
}
