// Reads the pixels of a PNG as the browser's screenshots write them: 8 bits a channel, RGB or
// RGBA, not interlaced. Enough to ask what colour a spot of the page shows.
import zlib from "node:zlib";

export function decodePng(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error("not a PNG");
  let width = 0, height = 0, channels = 0;
  const data = [];
  for (let at = 8; at < buffer.length;) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString("latin1", at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8, 13);
      channels = {2: 3, 6: 4}[colour];
      if (depth !== 8 || !channels || interlace) throw new Error(`PNG kind not read (depth ${depth}, colour ${colour})`);
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const row = width * channels;
  const pixels = Buffer.alloc(row * height);
  // Each row starts with its filter: none, sub, up, average or Paeth.
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (row + 1)];
    const line = raw.subarray(y * (row + 1) + 1, (y + 1) * (row + 1));
    const out = pixels.subarray(y * row, (y + 1) * row);
    const above = y > 0 ? pixels.subarray((y - 1) * row, y * row) : Buffer.alloc(row);
    for (let x = 0; x < row; ++x) {
      const a = x >= channels ? out[x - channels] : 0, b = above[x], c = x >= channels ? above[x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[x] = (line[x] + predicted) & 255;
    }
  }
  return {
    width, height,
    // [r, g, b] at (x, y), y from the top.
    pixel(x, y) {
      const i = y * row + x * channels;
      return [pixels[i], pixels[i + 1], pixels[i + 2]];
    },
  };
}
