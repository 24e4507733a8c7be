import { describe, expect, it } from 'vitest';
import { actionLabel, isWebAddress } from './labels';

describe('actionLabel', () => {
	it.each([
		['https://example.com/page', 'ブラウザ'],
		['http://example.com', 'ブラウザ'],
		['HTTP://EXAMPLE', 'フォルダ'],
		['httpfoo', '開く'],
		['C:\\data', 'フォルダ'],
		['C:\\data\\report.PDF', '開く'],
		['/home/me/notes.md', '開く'],
		['/home/me/dir.', 'フォルダ'],
		['/home/me/archive.tar-gz', 'フォルダ'],
		['C:\\data\\book.XLSX', 'Excel'],
		['report.xlsx', 'Excel'],
		['notes', '開く'],
		['', '開く']
	])('%s gives %s', (path, label) => {
		expect(actionLabel(path)).toBe(label);
	});
});

describe('isWebAddress', () => {
	it.each([
		['https://a', true],
		['http://a', true],
		['HTTPS://a', false],
		['http:a', false],
		['ftp://a', false]
	])('%s is %s', (path, expected) => {
		expect(isWebAddress(path)).toBe(expected);
	});
});
