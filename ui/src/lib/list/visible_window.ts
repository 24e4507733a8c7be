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

/** Rows drawn beyond each edge of the view, so that fast scrolling and small offsets show no gap. */
export const overscanRows = 4;

/**
 * The rows to draw of `rowCount` rows of `pitch` pixels each (row height plus gap) for a viewport:
 * only those in view and `overscanRows` more on either side.
 */
export function visibleRows(rowCount: number, pitch: number, viewport: Viewport): RowRange {
	const start = Math.max(0, Math.floor(viewport.top / pitch) - overscanRows);
	const end = Math.min(rowCount, Math.ceil((viewport.top + viewport.height) / pitch) + overscanRows);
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
