import { fireEvent, render, screen } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import { ListViewState } from '$lib/list/view_state.svelte';
import Toolbar from './Toolbar.svelte';

function renderToolbar() {
	const onAdd = vi.fn(async () => {});
	const view = new ListViewState();
	render(Toolbar, { view, viewMode: 'table', onViewMode: vi.fn(), onAdd, onAddGroup: vi.fn() });
	const field = (id: string) => document.getElementById(id) as HTMLInputElement;
	return { onAdd, view, name: field('name'), category: field('category'), path: field('path') };
}

const addButton = () => screen.getByRole('button', { name: '追加' });

describe('Toolbar add form', () => {
	it('adds nothing without a path and keeps the typed name', async () => {
		const { onAdd, name } = renderToolbar();
		await fireEvent.input(name, { target: { value: 'Docs' } });
		await fireEvent.click(addButton());
		expect(onAdd).not.toHaveBeenCalled();
		expect(name.value).toBe('Docs');
	});

	it('adds nothing without a name', async () => {
		const { onAdd, path } = renderToolbar();
		await fireEvent.input(path, { target: { value: 'C:\\docs' } });
		await fireEvent.click(addButton());
		expect(onAdd).not.toHaveBeenCalled();
	});

	it('adds the fields untrimmed, then clears all three', async () => {
		const { onAdd, name, category, path } = renderToolbar();
		await fireEvent.input(name, { target: { value: ' ' } });
		await fireEvent.input(category, { target: { value: 'Work ' } });
		await fireEvent.input(path, { target: { value: ' https://a' } });
		await fireEvent.click(addButton());
		expect(onAdd).toHaveBeenCalledWith(' ', ' https://a', 'Work ');
		expect([name.value, category.value, path.value]).toEqual(['', '', '']);
	});

	it('does not submit on Enter', async () => {
		const { onAdd, name, path } = renderToolbar();
		await fireEvent.input(name, { target: { value: 'Docs' } });
		await fireEvent.input(path, { target: { value: 'C:\\docs' } });
		await fireEvent.keyDown(path, { key: 'Enter' });
		expect(onAdd).not.toHaveBeenCalled();
		expect(path.value).toBe('C:\\docs');
	});
});

describe('Toolbar sort buttons', () => {
	it('mark the current key and its direction', async () => {
		const { view } = renderToolbar();
		await fireEvent.click(screen.getByRole('button', { name: '名前' }));
		expect(view.sort).toEqual({ key: 'name', direction: 'asc' });
		await fireEvent.click(screen.getByRole('button', { name: '名前 ↑' }));
		expect(screen.getByRole('button', { name: '名前 ↓' }).getAttribute('aria-pressed')).toBe('true');
		expect(screen.getByRole('button', { name: 'カテゴリ' }).getAttribute('aria-pressed')).toBe('false');
	});
});
