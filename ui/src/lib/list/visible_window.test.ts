import { describe, expect, it } from 'vitest';
import { gridColumns, overscanRows, visibleRows } from './visible_window';

describe('visibleRows', () => {
	it.each([
		['the top of a long list', 5000, { top: 0, height: 440 }, { start: 0, end: 10 + overscanRows }],
		['the middle', 5000, { top: 4400, height: 440 }, { start: 100 - overscanRows, end: 110 + overscanRows }],
		['the end', 120, { top: 4840, height: 440 }, { start: 110 - overscanRows, end: 120 }],
		['a short list', 3, { top: 0, height: 800 }, { start: 0, end: 3 }],
		['an empty list scrolled away', 0, { top: 900, height: 800 }, { start: 0, end: 0 }],
		['a view not yet measured', 50, { top: 0, height: 0 }, { start: 0, end: overscanRows }]
	])('at %s', (_, count, viewport, expected) => {
		expect(visibleRows(count, 44, viewport)).toEqual(expected);
	});
});

describe('gridColumns', () => {
	it.each([
		[767, 2],
		[768, 3],
		[1023, 3],
		[1024, 4],
		[1279, 4],
		[1280, 5],
		[1920, 5]
	])('%i pixels give %i columns', (width, columns) => {
		expect(gridColumns(width)).toBe(columns);
	});
});
