/** A path that begins with "http://" or "https://" (case-sensitive). */
export function isWebAddress(path: string): boolean {
	return path.startsWith('http://') || path.startsWith('https://');
}

const endsWithExtension = /\.[A-Za-z0-9]+$/;

/** The label of a link's open button, chosen by what the path looks like. */
export function actionLabel(path: string): string {
	if (isWebAddress(path)) return 'ブラウザ';
	if (path.toLowerCase().endsWith('.xlsx')) return 'Excel';
	if (path.includes('\\') || path.includes('/')) {
		return endsWithExtension.test(path) ? '開く' : 'フォルダ';
	}
	return '開く';
}

/** The text shown for a group's member count. */
export function memberCountText(linkIds: readonly string[] | undefined): string {
	return `${linkIds?.length ?? 0} 個のリンク`;
}
