import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { attachSearchShortcut, isSearchShortcut } from './search_shortcut';

describe('isSearchShortcut', () => {
	it.each([
		['Ctrl+f', { key: 'f', code: 'KeyF', ctrlKey: true }, true],
		['Ctrl+Shift+F', { key: 'F', code: 'KeyF', ctrlKey: true, shiftKey: true }, true],
		['Ctrl with f on another layout', { key: 'f', code: 'KeyU', ctrlKey: true }, true],
		['Ctrl with the F key typing another letter', { key: 'а', code: 'KeyF', ctrlKey: true }, true],
		['Meta with the F key', { key: 'f', code: 'KeyF', metaKey: true }, true],
		['Meta with f on another key', { key: 'f', code: 'KeyU', metaKey: true }, false],
		['f alone', { key: 'f', code: 'KeyF' }, false],
		['Shift+F', { key: 'F', code: 'KeyF', shiftKey: true }, false],
		['Alt+f', { key: 'f', code: 'KeyF', altKey: true }, false],
		['Ctrl+g', { key: 'g', code: 'KeyG', ctrlKey: true }, false],
		['Control pressed alone', { key: 'Control', code: 'ControlLeft', ctrlKey: true }, false],
		['Meta pressed alone', { key: 'Meta', code: 'MetaLeft', metaKey: true }, false]
	])('%s → %s', (_name, init, expected) => {
		expect(isSearchShortcut(new KeyboardEvent('keydown', init))).toBe(expected);
	});
});

describe('attachSearchShortcut', () => {
	let detach: () => void;
	let search: HTMLInputElement;
	let other: HTMLInputElement;

	beforeEach(() => {
		document.body.innerHTML = '<input id="name" value="typed"><input id="search" value="old text">';
		search = document.getElementById('search') as HTMLInputElement;
		other = document.getElementById('name') as HTMLInputElement;
		detach = attachSearchShortcut(window);
	});
	afterEach(() => detach());

	const press = (init: KeyboardEventInit) => {
		const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
		other.dispatchEvent(event);
		return event;
	};

	it('suppresses the default action, focuses the search field and selects its text, again when focused', () => {
		other.focus();
		const event = press({ key: 'f', code: 'KeyF', ctrlKey: true });
		expect(event.defaultPrevented).toBe(true);
		expect(document.activeElement).toBe(search);
		expect([search.selectionStart, search.selectionEnd]).toEqual([0, 8]);
		search.setSelectionRange(8, 8);
		press({ key: 'F', code: 'KeyF', ctrlKey: true, shiftKey: true });
		expect([search.selectionStart, search.selectionEnd]).toEqual([0, 8]);
	});

	it('leaves every other key alone and stops after detaching', () => {
		other.focus();
		for (const init of [{ key: 'f' }, { key: 'Enter' }, { key: 'Escape' }]) {
			expect(press(init).defaultPrevented).toBe(false);
		}
		expect(document.activeElement).toBe(other);
		detach();
		expect(press({ key: 'f', ctrlKey: true }).defaultPrevented).toBe(false);
		expect(document.activeElement).toBe(other);
	});
});
