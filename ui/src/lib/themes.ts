export interface ThemeChoice {
	name: string;
	value: string;
	color: string;
}

/** The colour themes in the order the settings panel shows them. */
export const themes: readonly ThemeChoice[] = [
	{ name: 'Zinc', value: 'zinc', color: 'rgb(113, 113, 122)' },
	{ name: 'Blue', value: 'blue', color: 'rgb(59, 130, 246)' },
	{ name: 'Rose', value: 'rose', color: 'rgb(244, 63, 94)' },
	{ name: 'Green', value: 'green', color: 'rgb(34, 197, 94)' },
	{ name: 'Orange', value: 'orange', color: 'rgb(249, 115, 22)' },
	{ name: 'Slate', value: 'slate', color: 'rgb(100, 116, 139)' }
];

/** Switches the colour variables by marking the root element with the theme. */
export function applyTheme(theme: string): void {
	if (typeof document === 'undefined') return;
	document.documentElement.setAttribute('data-theme', theme);
}
