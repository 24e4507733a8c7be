import { fireEvent, render, screen } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import { linkItem } from '$lib/testing/link_item';
import GroupDialog from './GroupDialog.svelte';

const links = [
	linkItem({ id: 'a', name: 'A', path: 'C:\\a' }),
	linkItem({ id: 'b', name: 'B', path: 'C:\\b' }),
	linkItem({ id: 'g', name: 'G', isGroup: true, linkIds: ['a'] }),
	linkItem({ id: 'c', name: 'C', path: 'https://c' })
];

function renderDialog(list = links) {
	const onCreate = vi.fn(async () => {});
	const view = render(GroupDialog, { open: true, links: list, onCreate });
	return { onCreate, ...view };
}

const tick = (name: string) => fireEvent.click(screen.getByText(name));
const createButton = () => screen.getByRole('button', { name: '作成' }) as HTMLButtonElement;
const nameField = () => document.getElementById('group-name') as HTMLInputElement;

describe('GroupDialog', () => {
	it('offers every record that is not a group, in list order', () => {
		renderDialog();
		expect(screen.getAllByRole('checkbox')).toHaveLength(3);
		expect(screen.getAllByRole('listitem').map((li) => li.textContent?.trim()[0])).toEqual(['A', 'B', 'C']);
	});

	it('keeps "作成" disabled without a name or without a tick', async () => {
		renderDialog();
		await fireEvent.input(nameField(), { target: { value: 'Morning' } });
		expect(createButton().disabled).toBe(true);
		await tick('A');
		expect(createButton().disabled).toBe(false);
		await fireEvent.input(nameField(), { target: { value: '' } });
		expect(createButton().disabled).toBe(true);
	});

	it('creates with the ids in the order of ticking, then clears and closes', async () => {
		const { onCreate } = renderDialog();
		await fireEvent.input(nameField(), { target: { value: 'Morning' } });
		await tick('C');
		await tick('A');
		await tick('B');
		await tick('A');
		expect(screen.getByText('2 件選択中').className).toContain('text-primary');
		await tick('A');
		await fireEvent.click(createButton());
		expect(onCreate).toHaveBeenCalledWith('Morning', '', ['c', 'b', 'a']);
		expect(screen.queryByRole('dialog')).toBeNull();
	});

	it('keeps name, category and ticks through a cancel', async () => {
		const { rerender } = renderDialog();
		await fireEvent.input(nameField(), { target: { value: 'Morning' } });
		await fireEvent.input(document.getElementById('group-cat')!, { target: { value: 'Daily' } });
		await tick('B');
		await fireEvent.click(screen.getByRole('button', { name: 'キャンセル' }));
		expect(screen.queryByRole('dialog')).toBeNull();
		await rerender({ open: true });
		expect(nameField().value).toBe('Morning');
		expect((document.getElementById('group-cat') as HTMLInputElement).value).toBe('Daily');
		expect(screen.getAllByRole('checkbox').map((box) => (box as HTMLInputElement).checked)).toEqual([
			false,
			true,
			false
		]);
	});

	it('shows the count in the destructive colour with nothing ticked, and the empty text', () => {
		renderDialog([links[2]]);
		expect(screen.getByText('0 件選択中').className).toContain('text-destructive');
		expect(screen.getByText('登録されているリンクがありません')).toBeTruthy();
	});
});
