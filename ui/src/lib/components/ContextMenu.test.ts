import { fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { LinkItem } from '$lib/stores/links.svelte';
import { linkItem } from '$lib/testing/link_item';
import { recordingActions } from '$lib/testing/recording_actions';
import ContextMenu from './ContextMenu.svelte';

function renderMenu(link: LinkItem = linkItem({ id: 'a', path: 'C:\\data' }), at = { x: 20, y: 30 }) {
	const actions = recordingActions();
	const onClose = vi.fn<() => void>();
	const view = render(ContextMenu, { ...at, link, actions, onClose });
	return { actions, onClose, ...view };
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
			linkItem({ id: 'a', path: 'C:\\data' }),
			[
				'編集',
				'削除',
				'—',
				'フォルダ',
				'パスをコピー',
				'—',
				'ピン留め',
				'お気に入りに追加',
				'—',
				'フォルダを開く',
				'ターミナルを開く'
			]
		],
		[
			'a pinned favourite web address',
			linkItem({ id: 'w', path: 'https://a', isPinned: true, isFavorite: true }),
			['編集', '削除', '—', 'ブラウザ', 'パスをコピー', '—', 'ピン留め解除', 'お気に入り解除']
		],
		[
			'a group',
			linkItem({ id: 'g', isGroup: true, linkIds: ['a'] }),
			['編集', '削除', '—', '一括起動', '—', 'ピン留め', 'お気に入りに追加']
		],
		[
			'a stored record without a path',
			{ id: 's', name: 'S' } as LinkItem,
			[
				'編集',
				'削除',
				'—',
				'開く',
				'パスをコピー',
				'—',
				'ピン留め',
				'お気に入りに追加',
				'—',
				'フォルダを開く',
				'ターミナルを開く'
			]
		]
	])('for %s', (_, link, expected) => {
		renderMenu(link);
		expect(rows()).toEqual(expected);
	});

	it('starts the chosen action on its record and closes', async () => {
		const link = linkItem({ id: 'a', path: 'C:\\data' });
		const { actions, onClose } = renderMenu(link);
		await fireEvent.click(screen.getByRole('menuitem', { name: 'ターミナルを開く' }));
		expect(actions.openTerminal.mock.calls).toEqual([[link]]);
		expect(onClose).toHaveBeenCalledOnce();
		expect(actions.open).not.toHaveBeenCalled();
	});

	it('closes on a click or a right-click on the layer behind it, without the default menu', async () => {
		const { onClose, container } = renderMenu();
		const layer = container.querySelector('[data-menu-layer]')!;
		await fireEvent.click(layer);
		const rightClick = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
		layer.dispatchEvent(rightClick);
		expect(rightClick.defaultPrevented).toBe(true);
		expect(onClose).toHaveBeenCalledTimes(2);
	});
});

describe('ContextMenu placement', () => {
	it('moves a menu opened near the bottom right corner 10 pixels inside the window', async () => {
		vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({ width: 192, height: 300 } as DOMRect);
		vi.stubGlobal('innerWidth', 1024);
		vi.stubGlobal('innerHeight', 768);
		renderMenu(undefined, { x: 1000, y: 700 });
		await Promise.resolve();
		const menu = screen.getByRole('menu');
		expect([menu.style.left, menu.style.top]).toEqual(['822px', '458px']);
		vi.unstubAllGlobals();
	});

	it('stays at the pointer when it fits', () => {
		renderMenu(undefined, { x: 40, y: 50 });
		const menu = screen.getByRole('menu');
		expect([menu.style.left, menu.style.top]).toEqual(['40px', '50px']);
	});
});
