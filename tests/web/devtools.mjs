// A small client of the browser's DevTools protocol over node's built-in WebSocket: one
// connection to the browser, pages attached as flat sessions.
export class DevTools {
  static async connect(url) {
    const socket = new WebSocket(url);
    await new Promise((resolve, reject) => {
      socket.addEventListener("open", resolve, {once: true});
      socket.addEventListener("error", () => reject(new Error(`cannot reach the browser at ${url}`)), {once: true});
    });
    return new DevTools(socket);
  }

  constructor(socket) {
    this.socket = socket;
    this.next = 1;
    this.waiting = new Map();
    this.listeners = [];
    socket.addEventListener("message", (event) => {
      const message = JSON.parse(event.data);
      if (message.id && this.waiting.has(message.id)) {
        const {resolve, reject, method} = this.waiting.get(message.id);
        this.waiting.delete(message.id);
        if (message.error) reject(new Error(`${method}: ${message.error.message}`));
        else resolve(message.result);
      } else if (message.method) {
        for (const listener of this.listeners) listener(message);
      }
    });
  }

  // Sends one command (to a page when `session` is given) and resolves with its result.
  send(method, params = {}, session = undefined) {
    const id = this.next++;
    const message = {id, method, params};
    if (session) message.sessionId = session;
    this.socket.send(JSON.stringify(message));
    return new Promise((resolve, reject) => this.waiting.set(id, {resolve, reject, method}));
  }

  // Calls `listener(message)` for every event.
  on(listener) { this.listeners.push(listener); }

  close() { this.socket.close(); }
}

// One page of the browser: its console lines are collected as they come.
export class Page {
  static async open(tools, width, height, mobile = false) {
    const {targetId} = await tools.send("Target.createTarget", {url: "about:blank"});
    const {sessionId} = await tools.send("Target.attachToTarget", {targetId, flatten: true});
    const page = new Page(tools, sessionId);
    await page.send("Runtime.enable");
    await page.send("Page.enable");
    await page.send("Performance.enable");
    await page.resize(width, height, mobile);
    return page;
  }

  constructor(tools, session) {
    this.tools = tools;
    this.session = session;
    this.lines = [];
    tools.on((message) => {
      if (message.sessionId !== session) return;
      if (message.method === "Runtime.consoleAPICalled")
        this.lines.push(message.params.args.map((a) => a.value ?? a.description ?? "").join(" "));
      else if (message.method === "Runtime.exceptionThrown")
        this.lines.push("exception: " + (message.params.exceptionDetails.exception?.description ?? message.params.exceptionDetails.text));
    });
  }

  send(method, params = {}) { return this.tools.send(method, params, this.session); }

  // Runs `source` in every document this page loads, before the page's own scripts.
  addInitScript(source) { return this.send("Page.addScriptToEvaluateOnNewDocument", {source}); }

  // The screen as a phone's or a desktop's: the page's window size in CSS pixels.
  resize(width, height, mobile = false) {
    return this.send("Emulation.setDeviceMetricsOverride", {width, height, deviceScaleFactor: 1, mobile});
  }

  async navigate(url) {
    this.lines = [];
    await this.send("Page.navigate", {url});
  }

  async evaluate(expression) {
    const {result} = await this.send("Runtime.evaluate", {expression, returnByValue: true});
    return result.value;
  }

  // The first console line for which `test(line)` holds, waiting up to `seconds`.
  async line(test, seconds) {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
      const found = this.lines.find(test);
      if (found !== undefined) return found;
      if (Date.now() > deadline) return undefined;
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  // The game's exit summary line, parsed.
  async summary(seconds) {
    const line = await this.line((l) => l.startsWith('{"scene"'), seconds);
    return line ? JSON.parse(line) : undefined;
  }

  async touch(x, y) {
    const point = [{x, y, id: 1}];
    await this.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: point});
    await new Promise((r) => setTimeout(r, 120));
    await this.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
  }

  // The mouse moved to a point, no button held.
  mouseTo(x, y) {
    return this.send("Input.dispatchMouseEvent", {type: "mouseMoved", x, y});
  }

  // A key pressed and released, as the keyboard sends it ("Escape" and its key code 27).
  async key(name, keyCode) {
    const key = {key: name, code: name, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode};
    await this.send("Input.dispatchKeyEvent", {type: "rawKeyDown", ...key});
    await new Promise((r) => setTimeout(r, 120));
    await this.send("Input.dispatchKeyEvent", {type: "keyUp", ...key});
  }

  async screenshot() {
    const {data} = await this.send("Page.captureScreenshot", {format: "png"});
    return Buffer.from(data, "base64");
  }
}
