import { render, screen } from '@testing-library/svelte';
import { createRawSnippet } from 'svelte';
import { describe, expect, it } from 'vitest';
import Button from './Button.svelte';

const label = createRawSnippet(() => ({ render: () => '<span>Save</span>' }));

describe('Button', () => {
	it('is a plain button by default with its variant and size classes, then the caller class', () => {
		// The caller's utility class wins over the variant classes by the style sheet's layers.
		render(Button, { variant: 'outline', size: 'sm', class: 'px-8', children: label });
		const button = screen.getByRole('button', { name: 'Save' });
		expect(button.getAttribute('type')).toBe('button');
		expect(button.className.split(/\s+/)).toEqual(['btn', 'btn-outline', 'btn-size-sm', 'px-8']);
	});
});
