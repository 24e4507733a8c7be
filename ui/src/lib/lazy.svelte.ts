/**
 * A module that the first screen does not need: loaded once, after the first frame has been painted
 * or at once when it is asked for, whichever comes first. `value` holds it once loaded.
 */
export class LazyModule<T> {
	value = $state<T | undefined>();
	#loading: Promise<T> | undefined;
	readonly #load: () => Promise<T>;

	constructor(load: () => Promise<T>) {
		this.#load = load;
	}

	get(): Promise<T> {
		this.#loading ??= this.#load().then((module) => (this.value = module));
		return this.#loading;
	}

	afterFirstPaint(): void {
		const later = () => setTimeout(() => void this.get(), 0);
		if (typeof requestAnimationFrame === 'function') requestAnimationFrame(later);
		else later();
	}
}
