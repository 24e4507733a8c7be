import { fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, describe, expect, it, vi, type Mock } from 'vitest';
import ContextMenu from './ContextMenu.svelte';

const handlerNames = [
	'onClose', 'onEdit', 'onDelete', 'onOpen', 'onCopy', 'onPin', 'onFavorite', 'onReveal', 'onTerminal'
] as const;

function renderMenu(props: Partial<{ x: number; y: number; isPinned: boolean; isFavorite: boolean; isUrl: boolean; isGroup: boolean; label: string }>) {
	const handlers = Object.fromEntries(handlerNames.map((name) => [name, vi.fn<() => void>()])) as Record<
		(typeof handlerNames)[number],
		Mock<() => void>
	>;
	const view = render(ContextMenu, {
		x: 20, y: 30, isPinned: false, isFavorite: false, isUrl: false, isGroup: false, label: '開く',
		...handlers, ...props
	});
	return { handlers, ...view };
}

/** The menu's rows as texts, with "—" for a separator. */
function rows(): string[] {
	const menu = screen.getByRole('menu');
	return [...menu.children].map((row) =>
		row.getAttribute('role') === 'separator' ? '—' : (row.textContent ?? '').trim()
	);
}

afterEach(() => vi.restoreAllMocks());

describe('ContextMenu items', () => {
	it.each([
		[
			'a local link',
			{ label: 'フォルダ' },
			['編集', '削除', '—', 'フォルダ', 'パスをコピー', '—', 'ピン留め', 'お気に入りに追加', '—', 'フォルダを開く', 'ターミナルを開く']
		],
		[
			'a pinned favourite web address',
			{ isUrl: true, isPinned: true, isFavorite: true, label: 'ブラウザ' },
			['編集', '削除', '—', 'ブラウザ', 'パスをコピー', '—', 'ピン留め解除', 'お気に入り解除']
		],
		[
			'a group',
			{ isGroup: true, label: '開く' },
			['編集', '削除', '—', '一括起動', '—', 'ピン留め', 'お気に入りに追加']
		]
	])('for %s', (_, props, expected) => {
		renderMenu(props);
		expect(rows()).toEqual(expected);
	});

	it('starts the chosen action and closes', async () => {
		const { handlers } = renderMenu({});
		await fireEvent.click(screen.getByRole('menuitem', { name: 'ターミナルを開く' }));
		expect(handlers.onTerminal).toHaveBeenCalledOnce();
		expect(handlers.onClose).toHaveBeenCalledOnce();
		expect(handlers.onOpen).not.toHaveBeenCalled();
	});

	it('closes on a click or a right-click on the layer behind it, without the default menu', async () => {
		const { handlers, container } = renderMenu({});
		const layer = container.querySelector('[data-menu-layer]')!;
		await fireEvent.click(layer);
		const rightClick = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
		layer.dispatchEvent(rightClick);
		expect(rightClick.defaultPrevented).toBe(true);
		expect(handlers.onClose).toHaveBeenCalledTimes(2);
	});
});

describe('ContextMenu placement', () => {
	it('moves a menu opened near the bottom right corner 10 pixels inside the window', async () => {
		vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue(
			{ width: 192, height: 300 } as DOMRect
		);
		vi.stubGlobal('innerWidth', 1024);
		vi.stubGlobal('innerHeight', 768);
		renderMenu({ x: 1000, y: 700 });
		await Promise.resolve();
		const menu = screen.getByRole('menu');
		expect([menu.style.left, menu.style.top]).toEqual(['822px', '458px']);
		vi.unstubAllGlobals();
	});

	it('stays at the pointer when it fits', () => {
		renderMenu({ x: 40, y: 50 });
		const menu = screen.getByRole('menu');
		expect([menu.style.left, menu.style.top]).toEqual(['40px', '50px']);
	});
});
