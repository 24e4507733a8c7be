export interface Point {
	x: number;
	y: number;
}

export interface Size {
	width: number;
	height: number;
}

/** Space kept between a moved menu and the window's edge. */
export const edgeMargin = 10;

/**
 * Where a menu opened at the pointer goes: at the pointer, unless it would cross the right or
 * bottom edge, in which case it is pulled back to sit `edgeMargin` pixels inside that edge.
 */
export function placeMenu(pointer: Point, menu: Size, viewport: Size): Point {
	const x = pointer.x + menu.width > viewport.width ? viewport.width - menu.width - edgeMargin : pointer.x;
	const y = pointer.y + menu.height > viewport.height ? viewport.height - menu.height - edgeMargin : pointer.y;
	return { x, y };
}
