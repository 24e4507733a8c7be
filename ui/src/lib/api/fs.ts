import { invoke } from '$lib/ipc';

type Bytes = ArrayBuffer | ArrayBufferView | number[];

/** Reads a file as UTF-8 text; a byte-order mark is dropped and invalid bytes become U+FFFD. */
export async function readTextFile(path: string): Promise<string> {
	const bytes = await invoke<Bytes>('plugin:fs|read_text_file', { path });
	return new TextDecoder().decode(Array.isArray(bytes) ? new Uint8Array(bytes) : bytes);
}

/** Writes `text` as UTF-8 to `path`, replacing the file. */
export async function writeTextFile(path: string, text: string): Promise<void> {
	await invoke('plugin:fs|write_text_file', new TextEncoder().encode(text), {
		headers: { path: encodeURIComponent(path), options: '{}' }
	});
}
