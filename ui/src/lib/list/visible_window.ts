import type { Attachment } from 'svelte/attachments';

/** The part of the scrolled list area that is in view. */
export interface Viewport {
	top: number;
	height: number;
}

/** A range of item rows, `end` excluded. */
export interface RowRange {
	start: number;
	end: number;
}

/**
 * How far beyond each edge of the view rows are drawn, in pixels (four table rows), so that fast
 * scrolling and small offsets show no gap. A distance rather than a number of rows: the grid's card
 * rows are three and a half times as tall, and each holds several cards.
 */
export const overscanPixels = 176;

/** The rows of `pitch` pixels drawn beyond each edge of the view: `overscanPixels`, rounded up. */
export function overscanRows(pitch: number): number {
	return Math.ceil(overscanPixels / pitch);
}

/**
 * The rows to draw of `rowCount` rows of `pitch` pixels each (row height plus gap) for a viewport:
 * only those in view and `overscanRows` more on either side.
 */
export function visibleRows(rowCount: number, pitch: number, viewport: Viewport): RowRange {
	const extra = overscanRows(pitch);
	const start = Math.max(0, Math.floor(viewport.top / pitch) - extra);
	const end = Math.min(rowCount, Math.ceil((viewport.top + viewport.height) / pitch) + extra);
	return { start: Math.min(start, end), end };
}

/** Grid columns by window width: 2, then 3 from 768 pixels, 4 from 1024 and 5 from 1280. */
export function gridColumns(windowWidth: number): number {
	if (windowWidth >= 1280) return 5;
	if (windowWidth >= 1024) return 4;
	if (windowWidth >= 768) return 3;
	return 2;
}

/** Distance between the tops of two consecutive rows, when both are drawn. */
export function measuredPitch(first: Element | undefined, next: Element | undefined): number | null {
	if (!first || !next) return null;
	const pitch = next.getBoundingClientRect().top - first.getBoundingClientRect().top;
	return pitch > 0 ? pitch : null;
}

/** An entry to draw and the slot, one row element, that draws it. */
export interface Placed<T> {
	slot: number;
	item: T;
}

/**
 * Gives the drawn entries their slots, for a list keyed by slot: an entry drawn before keeps its slot,
 * so its row stays as it is (focus, editor, hover), and a new entry takes the slot of one no longer
 * drawn, so that its row element is reused with the entry's data instead of being built anew.
 */
export class RowSlots<T> {
	#slotOf = new Map<string, number>();

	constructor(private readonly keyOf: (item: T) => string) {}

	/** The same entries placed again keep the same slots. */
	place(items: readonly T[]): Placed<T>[] {
		const keys = items.map(this.keyOf);
		const taken = new Set<number>();
		const slots = keys.map((key) => {
			const slot = this.#slotOf.get(key);
			if (slot === undefined || taken.has(slot)) return undefined;
			taken.add(slot);
			return slot;
		});
		// Slots whose row exists first, then new ones; the lowest first, so the numbers stay small.
		const free = [...new Set(this.#slotOf.values())].filter((slot) => !taken.has(slot)).sort((a, b) => a - b);
		let next = 0;
		const freeSlot = (): number => {
			const reused = free.shift();
			if (reused !== undefined) return reused;
			while (taken.has(next)) ++next;
			return next;
		};
		const slotOf = new Map<string, number>();
		const placed = items.map((item, index) => {
			let slot = slots[index];
			if (slot === undefined) {
				slot = freeSlot();
				taken.add(slot);
			}
			if (!slotOf.has(keys[index])) slotOf.set(keys[index], slot);
			return { slot, item };
		});
		this.#slotOf = slotOf;
		return placed;
	}
}

const drawnKey = new WeakMap<Element, string>();
const reuseCount = new WeakMap<Element, number>();

/**
 * Attaches to the row element of a slot the key of the entry it draws. When the slot is reused for
 * another entry, the focus inside the row is dropped, as it would be with the row removed: it belonged
 * to the entry no longer drawn. For the first frame with the new entry the row holds `data-reused`,
 * so that a style can keep the change from being animated as if the entry itself had changed.
 */
export function drawsEntry(key: string): Attachment<HTMLElement> {
	return (row) => {
		const before = drawnKey.get(row);
		drawnKey.set(row, key);
		if (before === undefined || before === key) return;
		const focused = document.activeElement;
		if (focused instanceof HTMLElement && row.contains(focused)) focused.blur();
		const count = (reuseCount.get(row) ?? 0) + 1;
		reuseCount.set(row, count);
		row.dataset.reused = '';
		// The next frame is drawn with the mark; it goes in the frame after that.
		requestAnimationFrame(() =>
			requestAnimationFrame(() => {
				if (reuseCount.get(row) === count) delete row.dataset.reused;
			})
		);
	};
}
