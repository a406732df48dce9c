"use strict";
// After the login: the player picks a server, or after a short countdown
// goes back to the one played last.
(function () {
  const box = document.getElementById("lastServer");
  const text = document.getElementById("countdown");
  const target = box.dataset.href;
  if (!target) {
    box.hidden = true;
    return;
  }
  let seconds = 3;
  const show = () => { text.textContent = `${seconds} 秒后进入上次登录的服务器：${box.dataset.title}`; };
  show();
  const timer = setInterval(() => {
    seconds -= 1;
    if (seconds > 0) return show();
    clearInterval(timer);
    text.textContent = `正在进入 ${box.dataset.title}…`;
    location.href = target;
  }, 1000);
  document.getElementById("stayHere").addEventListener("click", () => {
    clearInterval(timer);
    box.hidden = true;
  });
})();
