import { render, screen } from '@testing-library/svelte';
import { createRawSnippet } from 'svelte';
import { describe, expect, it } from 'vitest';
import Button from './Button.svelte';

const label = createRawSnippet(() => ({ render: () => '<span>Save</span>' }));

describe('Button', () => {
	it('is a plain button by default and lets a caller class override a variant class', () => {
		render(Button, { variant: 'outline', size: 'sm', class: 'px-8', children: label });
		const button = screen.getByRole('button', { name: 'Save' });
		expect(button.getAttribute('type')).toBe('button');
		expect(button.className).toContain('border');
		expect(button.className).toContain('px-8');
		expect(button.className).not.toContain('px-3');
	});
});
