// Serves a folder on 127.0.0.1 (at PORT, or a free port when none is given) for playing the
// web page and for the browser test, and prints "serving http://127.0.0.1:PORT/" once it
// listens. node serve.mjs FOLDER [PORT]
import http from "node:http";
import fs from "node:fs";
import path from "node:path";

const root = path.resolve(process.argv[2] || ".");
const types = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
               ".data": "application/octet-stream", ".txt": "text/plain; charset=utf-8", ".png": "image/png"};
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
  const file = path.join(root, name.endsWith("/") ? name + "index.html" : name);
  if (!file.startsWith(root + path.sep) && file !== root) {
    response.writeHead(403).end();
    return;
  }
  fs.readFile(file, (err, body) => {
    if (err) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {"Content-Type": types[path.extname(file)] || "application/octet-stream",
                             "Cache-Control": "no-store"});
    response.end(body);
  });
});
server.listen(Number(process.argv[3] || 0), "127.0.0.1", () => console.log(`serving http://127.0.0.1:${server.address().port}/`));
