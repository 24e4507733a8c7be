import { fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { setInvokeForTests } from '$lib/ipc';
import { settingsStore } from '$lib/stores/settings.svelte';
import { installFakeHost } from '$lib/testing/fake_host';
import SettingsPanel from './SettingsPanel.svelte';

afterEach(() => setInvokeForTests(undefined));

describe('SettingsPanel', () => {
	it('shows the six chips in order with their swatches and hands the CSV buttons to its props', async () => {
		const onExport = vi.fn();
		const onImport = vi.fn();
		const { container } = render(SettingsPanel, { onExport, onImport });
		const chips = [...container.querySelectorAll('[aria-pressed]')];
		expect(chips.map((c) => c.textContent?.trim())).toEqual(['Zinc', 'Blue', 'Rose', 'Green', 'Orange', 'Slate']);
		expect((chips[1].firstElementChild as HTMLElement).style.backgroundColor).toBe('rgb(59, 130, 246)');
		await fireEvent.click(screen.getByRole('button', { name: 'CSVエクスポート' }));
		await fireEvent.click(screen.getByRole('button', { name: 'CSVインポート' }));
		expect([onExport.mock.calls.length, onImport.mock.calls.length]).toEqual([1, 1]);
		expect(screen.getByText('テーマ設定:')).toBeTruthy();
		expect(screen.getByText('データ管理:')).toBeTruthy();
	});

	it('marks no chip for a stored theme that is none of the six', async () => {
		installFakeHost({ 'settings.json': { settings: { theme: 'purple' } } });
		await settingsStore.load();
		render(SettingsPanel);
		expect(screen.queryAllByRole('button', { pressed: true })).toEqual([]);
	});
});
