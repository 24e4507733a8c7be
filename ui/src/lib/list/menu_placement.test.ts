import { describe, expect, it } from 'vitest';
import { placeMenu } from './menu_placement';

describe('placeMenu', () => {
	const menu = { width: 192, height: 300 };
	const viewport = { width: 1000, height: 800 };

	it.each([
		[
			{ x: 100, y: 100 },
			{ x: 100, y: 100 }
		],
		[
			{ x: 808, y: 500 },
			{ x: 808, y: 500 }
		],
		[
			{ x: 809, y: 100 },
			{ x: 798, y: 100 }
		],
		[
			{ x: 100, y: 790 },
			{ x: 100, y: 490 }
		],
		[
			{ x: 990, y: 790 },
			{ x: 798, y: 490 }
		]
	])('opened at %j sits at %j', (pointer, expected) => {
		expect(placeMenu(pointer, menu, viewport)).toEqual(expected);
	});
});
