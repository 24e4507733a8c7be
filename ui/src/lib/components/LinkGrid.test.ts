import { fireEvent, render, screen, within } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import { linkItem } from '$lib/testing/link_item';
import { recordingActions } from '$lib/testing/recording_actions';
import LinkGrid from './LinkGrid.svelte';

const links = [
	linkItem({ id: 'a', name: 'A', path: 'C:\\a', category: '' }),
	linkItem({ id: 'b', name: 'B', path: 'https://b', category: 'Web' })
];

function renderGrid(canDrag: boolean) {
	const onReorder = vi.fn();
	const actions = recordingActions();
	render(LinkGrid, {
		links,
		canDrag,
		outlineDropTarget: canDrag,
		actions,
		columns: 2,
		viewport: { top: 0, height: 800 },
		onContextMenu: vi.fn(),
		onReorder
	});
	const card = (id: string) => document.querySelector<HTMLElement>(`li[data-id="${id}"]`)!;
	return { onReorder, actions, card };
}

/** A stand-in for the browser's drag data, which jsdom lacks. */
function dragData(text = '') {
	const data = new Map<string, string>([['text/plain', text]]);
	return {
		effectAllowed: 'all',
		setData: (type: string, value: string) => void data.set(type, value),
		getData: (type: string) => data.get(type) ?? ''
	};
}

describe('LinkGrid drag and drop', () => {
	it('moves the dragged record onto the card it is dropped on', async () => {
		const { onReorder, card } = renderGrid(true);
		const dataTransfer = dragData();
		await fireEvent.dragStart(card('a'), { dataTransfer });
		expect(dataTransfer.getData('text/plain')).toBe('a');
		expect(card('a').className).toContain('opacity-50');
		await fireEvent.dragOver(card('b'), { dataTransfer });
		expect(card('b').className).toContain('outline-primary');
		await fireEvent.drop(card('b'), { dataTransfer });
		expect(card('b').className).not.toContain('outline-primary');
		expect(onReorder).toHaveBeenCalledWith('a', 'b');
	});

	it('does nothing for a card dropped on itself', async () => {
		const { onReorder, card } = renderGrid(true);
		await fireEvent.drop(card('a'), { dataTransfer: dragData('a') });
		expect(onReorder).not.toHaveBeenCalled();
	});

	it('offers no dragging when it is not allowed', () => {
		const { card } = renderGrid(false);
		expect(card('a').getAttribute('draggable')).toBe('false');
	});
});

describe('LinkGrid cards', () => {
	it('reads "なし" for an empty category and opens the link from its body', async () => {
		const { actions, card } = renderGrid(true);
		expect(card('a').textContent).toContain('なし');
		await fireEvent.click(screen.getByTitle('C:\\a'));
		expect(actions.open).toHaveBeenCalledWith(links[0]);
	});

	it('gives a web address neither the terminal nor the folder button', () => {
		const { card } = renderGrid(true);
		expect(card('b').querySelector('[aria-label="ターミナル"]')).toBeNull();
		expect(card('b').textContent).not.toContain('フォルダ');
		expect(card('a').querySelector('[aria-label="ターミナル"]')).not.toBeNull();
	});
});

describe('LinkGrid buttons', () => {
	it('gives the top line and the icon buttons tooltips, the open and folder buttons none', () => {
		const { card } = renderGrid(false);
		const titles = within(card('a'))
			.getAllByRole('button', { hidden: true })
			.map((b) => [b.getAttribute('aria-label') ?? b.textContent?.trim(), b.getAttribute('title')]);
		expect(titles).toEqual([
			['お気に入りに追加', 'お気に入りに追加'],
			['ピン留め', 'ピン留め'],
			['編集', '編集'],
			['削除', '削除'],
			['A', 'C:\\a'],
			['コピー', 'コピー'],
			['ターミナル', 'ターミナル'],
			['フォルダ', null],
			['フォルダ', null]
		]);
	});
});
