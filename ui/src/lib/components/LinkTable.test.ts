import { fireEvent, render, screen, within } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import { LinkEditor } from '$lib/list/link_editor.svelte';
import { overscanRows } from '$lib/list/visible_window';
import type { LinkItem } from '$lib/stores/links.svelte';
import { linkItem } from '$lib/testing/link_item';
import { recordingActions } from '$lib/testing/recording_actions';
import LinkTable from './LinkTable.svelte';

function renderTable(links: LinkItem[], update = vi.fn(async () => {}), viewport = { top: 0, height: 800 }) {
	const editor = new LinkEditor(update);
	const actions = recordingActions();
	const { rerender } = render(LinkTable, {
		links,
		sort: { key: 'name', direction: 'desc' },
		viewport,
		onSort: vi.fn(),
		editor,
		actions,
		onContextMenu: vi.fn()
	});
	const row = (id: string) => document.querySelector<HTMLElement>(`tr[data-id="${id}"]`)!;
	const buttons = (id: string) =>
		within(row(id))
			.getAllByRole('button')
			.map((b) => b.getAttribute('aria-label') ?? b.textContent?.trim());
	return { editor, actions, row, buttons, update, rerender };
}

describe('LinkTable', () => {
	it('offers each kind of record its own buttons, in order', () => {
		const { buttons } = renderTable([
			linkItem({ id: 'w', path: 'https://a', isFavorite: true }),
			linkItem({ id: 'f', path: 'C:\\data', isPinned: true }),
			linkItem({ id: 'g', isGroup: true, linkIds: ['w', 'gone', 'f'] })
		]);
		expect(buttons('w')).toEqual(['お気に入り解除', 'ピン留め', '編集', 'コピー', 'ブラウザ', '削除']);
		expect(buttons('f')).toEqual([
			'お気に入りに追加',
			'ピン留め解除',
			'編集',
			'コピー',
			'ターミナル',
			'フォルダ',
			'フォルダ',
			'削除'
		]);
		expect(buttons('g')).toEqual(['お気に入りに追加', 'ピン留め', '編集', '一括起動', '削除']);
	});

	it('gives the icon buttons and the folder button tooltips, the delete button none', () => {
		const { row } = renderTable([linkItem({ id: 'f', path: 'C:\\data' })]);
		const titles = within(row('f'))
			.getAllByRole('button')
			.map((b) => b.getAttribute('title'));
		expect(titles).toEqual([
			'お気に入りに追加',
			'ピン留め',
			'編集',
			'コピー',
			'ターミナル',
			null,
			'フォルダを開く',
			null
		]);
	});

	it('shows a group by its member count, counting ids of removed records too', () => {
		const { row } = renderTable([linkItem({ id: 'g', isGroup: true, linkIds: ['a', 'gone', 'b'] })]);
		const pathCell = row('g').children[2] as HTMLElement;
		expect(pathCell.textContent?.trim()).toBe('3 個のリンク');
		expect(pathCell.title).toBe('3 個のリンク');
	});

	it('marks the sort header and shows no badge for an empty category', () => {
		const { row } = renderTable([linkItem({ id: 'a', category: '' })]);
		expect(screen.getByRole('columnheader', { name: '名称▼' }).getAttribute('aria-sort')).toBe('descending');
		expect(row('a').children[1].textContent?.trim()).toBe('');
	});

	it('edits a group inline without a path field and saves its empty path', async () => {
		const update = vi.fn(async () => {});
		const { editor, row } = renderTable([linkItem({ id: 'g', name: 'G', category: 'Group', isGroup: true })], update);
		editor.startEdit(linkItem({ id: 'g', name: 'G', category: 'Group', isGroup: true }));
		await Promise.resolve();
		const editing = within(row('g'));
		expect(editing.queryByLabelText('URL / パス')).toBeNull();
		await fireEvent.input(editing.getByLabelText('名称'), { target: { value: '' } });
		await fireEvent.click(editing.getByRole('button', { name: '保存' }));
		expect(update).toHaveBeenCalledWith('g', { name: '', category: 'Group', path: '' });
		expect(editor.id).toBeNull();
	});

	it('reads "リンクがありません" with no records', () => {
		renderTable([]);
		expect(screen.getByRole('cell', { name: 'リンクがありません' }).getAttribute('colspan')).toBe('4');
	});

	it('reuses the row of a record that left for one that came, acting on the record it now shows', async () => {
		const before = [linkItem({ id: 'a', path: 'https://a' }), linkItem({ id: 'b', path: 'https://b' })];
		const { actions, row, buttons, rerender } = renderTable(before);
		const rowOfA = row('a');
		within(rowOfA).getByRole('button', { name: '編集' }).focus();
		const fileLink = linkItem({ id: 'c', path: '/srv/c.txt', isPinned: true, isFavorite: true });
		await rerender({ links: [before[1], fileLink] });
		expect(row('c')).toBe(rowOfA);
		expect(document.activeElement).toBe(document.body);
		expect(buttons('c')).toEqual([
			'お気に入り解除',
			'ピン留め解除',
			'編集',
			'コピー',
			'ターミナル',
			'開く',
			'フォルダ',
			'削除'
		]);
		for (const label of ['編集', 'コピー', '開く', 'お気に入り解除', 'ピン留め解除', '削除']) {
			await fireEvent.click(within(row('c')).getByRole('button', { name: label }));
		}
		for (const action of ['edit', 'copy', 'open', 'toggleFavorite', 'togglePin', 'remove'] as const) {
			expect(actions[action]).toHaveBeenCalledExactlyOnceWith(fileLink);
		}
	});

	it('draws only the rows near the view, keeping the height of the others as space', () => {
		const many = Array.from({ length: 200 }, (_, i) => linkItem({ id: `r${i}` }));
		renderTable(many, undefined, { top: 44 * 100, height: 440 });
		const drawn = [...document.querySelectorAll('tr[data-id]')].map((row) => row.getAttribute('data-id'));
		const [first, end] = [100 - overscanRows(44), 110 + overscanRows(44)];
		expect([drawn[0], drawn.at(-1)]).toEqual([`r${first}`, `r${end - 1}`]);
		const spacers = [...document.querySelectorAll<HTMLElement>('tr[aria-hidden] td')].map((td) => td.style.height);
		expect(spacers).toEqual([`${first * 44}px`, `${(200 - end) * 44}px`]);
	});
});
