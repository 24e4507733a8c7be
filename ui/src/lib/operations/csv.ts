import * as dialog from '$lib/api/dialog';
import { readTextFile, writeTextFile } from '$lib/api/fs';
import { linkStore, type LinkData, type LinkItem } from '$lib/stores/links.svelte';

export const CSV_HEADER = 'ID,名称,カテゴリー,パス,ピン留め,お気に入り,グループフラグ,リンクIDリスト';
export const CSV_DEFAULT_FILE = 'links_backup.csv';

const CSV_FILTERS: dialog.DialogFilter[] = [{ name: 'CSV', extensions: ['csv'] }];
const FIELD_COUNT_WITH_ID = 8;
/** A first field longer than this (in UTF-16 code units) is taken as an id. */
const ID_MIN_EXCLUSIVE = 20;
const MEMBER_SEPARATOR = ';';

type Member = 'name' | 'category' | 'path';

function quote(field: string): string {
	return `"${field.replaceAll('"', '""')}"`;
}

function text(link: LinkItem, member: Member): string {
	const value: unknown = link[member];
	if (typeof value !== 'string') throw new TypeError(`link ${link.id}: ${member} is not a text`);
	return value;
}

const flag = (value: boolean): string => (value ? '1' : '0');

function recordLine(link: LinkItem): string {
	const memberIds = Array.isArray(link.linkIds) ? link.linkIds.join(MEMBER_SEPARATOR) : '';
	return [
		String(link.id),
		text(link, 'name'),
		text(link, 'category'),
		text(link, 'path'),
		flag(link.isPinned),
		flag(link.isFavorite),
		flag(link.isGroup),
		memberIds
	]
		.map(quote)
		.join(',');
}

/** The CSV text of a list: the header, then one line per record, lines joined by line feeds. */
export function toCsv(list: LinkData): string {
	return [CSV_HEADER, ...list.map(recordLine)].join('\n');
}

/**
 * Splits one line into its fields. A doubled quote inside quotes is one quote; any other quote
 * toggles quoting; a comma outside quotes ends a field. An unclosed quote runs to the end of the line.
 */
export function parseCsvLine(line: string): string[] {
	const fields: string[] = [];
	let field = '';
	let quoted = false;
	for (let i = 0; i < line.length; i++) {
		const char = line[i];
		if (char === '"') {
			if (quoted && line[i + 1] === '"') {
				field += '"';
				i++;
			} else {
				quoted = !quoted;
			}
		} else if (char === ',' && !quoted) {
			fields.push(field);
			field = '';
		} else {
			field += char;
		}
	}
	fields.push(field);
	return fields;
}

/** Lines split at line feeds, one carriage return before each removed, blank lines dropped. */
function contentLines(text: string): string[] {
	const lines = text.split('\n');
	const last = lines.length - 1;
	return lines
		.map((line, i) => (i < last && line.endsWith('\r') ? line.slice(0, -1) : line))
		.filter((line) => line.trim() !== '');
}

function memberIdList(field: string): string[] {
	return field === '' ? [] : field.split(MEMBER_SEPARATOR);
}

/** A record from `id` and the seven fields after it; absent fields count as empty. */
function recordFrom(id: string, fields: string[]): LinkItem {
	const [name = '', category = '', path = '', pinned, favorite, group, memberIds = ''] = fields;
	return {
		id,
		name,
		category,
		path,
		isPinned: pinned === '1',
		isFavorite: favorite === '1',
		isGroup: group === '1',
		linkIds: memberIdList(memberIds)
	};
}

function rowRecord(fields: string[], newId: () => string): LinkItem | null {
	if (fields.length < 2) return null;
	if (fields.length >= FIELD_COUNT_WITH_ID && fields[0].length > ID_MIN_EXCLUSIVE) {
		return recordFrom(fields[0], fields.slice(1, FIELD_COUNT_WITH_ID));
	}
	return recordFrom(newId(), fields);
}

/** The records of a CSV text, in file order; the first non-blank line is taken as the header. */
export function fromCsv(text: string, newId: () => string = () => crypto.randomUUID()): LinkItem[] {
	return contentLines(text)
		.slice(1)
		.map((line) => rowRecord(parseCsvLine(line), newId))
		.filter((record) => record !== null);
}

/** Gives a fresh id to every record whose id is already taken, so that the list's ids stay unique. */
export function withUniqueIds(
	records: LinkItem[],
	taken: Iterable<string>,
	newId: () => string = () => crypto.randomUUID()
): LinkItem[] {
	const used = new Set(taken);
	return records.map((record) => {
		const unique = used.has(record.id) ? { ...record, id: newId() } : record;
		used.add(unique.id);
		return unique;
	});
}

/** Writes the whole list to a CSV file chosen in a save dialog. Failures only reach the console. */
export async function exportToCSV(): Promise<void> {
	const list = linkStore.current;
	if (list.length === 0) return;
	try {
		const target = await dialog.save({ filters: CSV_FILTERS, defaultPath: CSV_DEFAULT_FILE });
		if (!target) return;
		await writeTextFile(target, toCsv(list));
	} catch (error) {
		console.error('Failed to export CSV:', error);
	}
}

/** Appends the records of a CSV file chosen in an open dialog. Failures only reach the console. */
export async function importFromCSV(): Promise<void> {
	let records: LinkItem[];
	try {
		const source = await dialog.open({ filters: CSV_FILTERS, multiple: false });
		if (typeof source !== 'string') return;
		records = fromCsv(await readTextFile(source));
	} catch (error) {
		console.error('Failed to import CSV:', error);
		return;
	}
	const taken = linkStore.current.map((link) => link.id);
	await linkStore.append(withUniqueIds(records, taken));
}
