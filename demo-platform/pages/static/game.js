"use strict";
// The game page: asks the launcher's external object who is hosting it, and
// offers a small game to play.
(function () {
  const script = document.currentScript;

  // window.external.<name>(), where the host offers it; the answer may be a
  // value or a promise of one. Null when there is no such method.
  function askHost(name) {
    const host = window.external;
    if (!host || typeof host[name] !== "function") return Promise.resolve(null);
    try {
      return Promise.resolve(host[name]()).catch(() => null);
    } catch (e) {
      return Promise.resolve(null);
    }
  }

  Promise.all([askHost("IsUserLoginClient"), askHost("GetVersion")]).then(([isClient, version]) => {
    const show = (id, value) => {
      document.getElementById(id).textContent = value === null ? "未提供" : String(value);
    };
    show("isUserLoginClient", isClient);
    show("clientVersion", version);
    document.body.dataset.hostChecked = "1";
    const report = new URLSearchParams({
      is_user_login_client: isClient === null ? "absent" : String(isClient),
      version: version === null ? "absent" : String(version),
      server: script.dataset.server,
    });
    fetch(script.dataset.report, { method: "POST", body: report, credentials: "same-origin" }).catch(() => {});
  });

  // Catch the falling stars.
  const board = document.getElementById("board");
  const context = board.getContext("2d");
  const scoreText = document.getElementById("score");
  const livesText = document.getElementById("lives");
  const basket = { x: board.width / 2, width: 70, speed: 0 };
  let stars = [];
  let score = 0;
  let lives = 3;
  let tick = 0;
  // Steps per frame; above 1 the page plays by itself (the basket follows the
  // lowest star and a lost game starts again), so that a long session can be
  // stood for in a fraction of its time.
  const pace = Math.max(1, Number(script.dataset.pace) || 1);

  function restart() {
    stars = [];
    score = 0;
    lives = 3;
    basket.x = board.width / 2;
    update();
  }

  function update() {
    scoreText.textContent = `得分 ${score}`;
    livesText.textContent = lives > 0 ? `剩余 ${lives} 次` : "游戏结束";
  }

  function frame() {
    for (let i = 0; i < pace; i += 1) step();
    draw();
    requestAnimationFrame(frame);
  }

  function followLowestStar() {
    let lowest = null;
    for (const star of stars) if (!lowest || star.y > lowest.y) lowest = star;
    if (lowest) basket.x = lowest.x;
  }

  function step() {
    if (pace > 1) {
      if (lives <= 0) restart();
      followLowestStar();
    }
    if (lives > 0) {
      tick += 1;
      basket.x = Math.max(basket.width / 2, Math.min(board.width - basket.width / 2, basket.x + basket.speed));
      if (tick % 45 === 0) stars.push({ x: 20 + Math.random() * (board.width - 40), y: 0, v: 1.5 + Math.random() * 2 });
      for (const star of stars) star.y += star.v;
      const basketTop = board.height - 20;
      stars = stars.filter((star) => {
        if (star.y >= basketTop && Math.abs(star.x - basket.x) <= basket.width / 2) {
          score += 1;
          update();
          return false;
        }
        if (star.y > board.height) {
          lives -= 1;
          update();
          return false;
        }
        return true;
      });
    }
  }

  function draw() {
    context.clearRect(0, 0, board.width, board.height);
    context.fillStyle = "#ffd98a";
    for (const star of stars) {
      context.beginPath();
      context.arc(star.x, star.y, 6, 0, Math.PI * 2);
      context.fill();
    }
    context.fillStyle = "#c98a3a";
    context.fillRect(basket.x - basket.width / 2, board.height - 20, basket.width, 12);
    if (lives <= 0) {
      context.fillStyle = "#f5e9d0";
      context.font = "24px sans-serif";
      context.textAlign = "center";
      context.fillText("游戏结束", board.width / 2, board.height / 2);
    }
  }

  document.addEventListener("keydown", (event) => {
    if (event.key === "ArrowLeft") basket.speed = -6;
    if (event.key === "ArrowRight") basket.speed = 6;
  });
  document.addEventListener("keyup", (event) => {
    if (event.key === "ArrowLeft" || event.key === "ArrowRight") basket.speed = 0;
  });
  board.addEventListener("mousemove", (event) => {
    const rect = board.getBoundingClientRect();
    basket.x = (event.clientX - rect.left) * (board.width / rect.width);
  });
  document.getElementById("restart").addEventListener("click", restart);
  update();
  requestAnimationFrame(frame);
})();
