import { describe, expect, it } from 'vitest';
import { gridColumns, overscanRows, RowSlots, visibleRows } from './visible_window';

const overscan = overscanRows(44);

describe('visibleRows', () => {
	it.each([
		['the top of a long list', 5000, { top: 0, height: 440 }, { start: 0, end: 10 + overscan }],
		['the middle', 5000, { top: 4400, height: 440 }, { start: 100 - overscan, end: 110 + overscan }],
		['the end', 120, { top: 4840, height: 440 }, { start: 110 - overscan, end: 120 }],
		['a short list', 3, { top: 0, height: 800 }, { start: 0, end: 3 }],
		['an empty list scrolled away', 0, { top: 900, height: 800 }, { start: 0, end: 0 }],
		['a view not yet measured', 50, { top: 0, height: 0 }, { start: 0, end: overscan }]
	])('at %s', (_, count, viewport, expected) => {
		expect(visibleRows(count, 44, viewport)).toEqual(expected);
	});

	it('draws about the same distance beyond the view for short table rows and tall card rows', () => {
		expect(overscanRows(44)).toBe(4);
		expect(overscanRows(156)).toBe(2);
		// Card rows of 156 pixels, 600 pixels in view from 1560: rows 10 to 13, two more either side.
		expect(visibleRows(100, 156, { top: 1560, height: 600 })).toEqual({ start: 8, end: 16 });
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

describe('RowSlots', () => {
	const slotsOf = (slots: RowSlots<string>, keys: string[]) => slots.place(keys).map((placed) => placed.slot);

	it('keeps the slot of an entry still drawn and gives a new entry the slot of one gone', () => {
		const slots = new RowSlots<string>((key) => key);
		expect(slotsOf(slots, ['a', 'b', 'c'])).toEqual([0, 1, 2]);
		expect(slotsOf(slots, ['c', 'd', 'a'])).toEqual([2, 1, 0]);
		expect(slotsOf(slots, ['c', 'd', 'a'])).toEqual([2, 1, 0]);
		expect(slotsOf(slots, ['e', 'f', 'g', 'h'])).toEqual([0, 1, 2, 3]);
		expect(slotsOf(slots, ['h'])).toEqual([3]);
		expect(slotsOf(slots, ['x', 'h', 'y'])).toEqual([0, 3, 1]);
	});

	it('gives an entry drawn twice two slots', () => {
		const slots = new RowSlots<string>((key) => key);
		expect(slotsOf(slots, ['a', 'a', 'b'])).toEqual([0, 1, 2]);
		expect(new Set(slotsOf(slots, ['a', 'a'])).size).toBe(2);
	});
});
