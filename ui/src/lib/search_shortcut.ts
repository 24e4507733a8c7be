const MODIFIER_KEYS = new Set(['Control', 'Meta', 'Shift', 'Alt']);

/** Control with f or F (any layout's physical F key too), or Meta with the physical F key. */
export function isSearchShortcut(event: KeyboardEvent): boolean {
	if (MODIFIER_KEYS.has(event.key)) return false;
	const physicalF = event.code === 'KeyF';
	if (!event.ctrlKey && !(event.metaKey && physicalF)) return false;
	return event.key === 'f' || event.key === 'F' || physicalF;
}

/** Sends the search shortcut to the field with id `search` instead of the web view's find bar; returns the detach. */
export function attachSearchShortcut(target: Window): () => void {
	const onKeyDown = (event: KeyboardEvent) => {
		if (!isSearchShortcut(event)) return;
		event.preventDefault();
		const field = target.document.getElementById('search');
		if (field instanceof HTMLInputElement) {
			field.focus();
			field.select();
		}
	};
	target.addEventListener('keydown', onKeyDown);
	return () => target.removeEventListener('keydown', onKeyDown);
}
