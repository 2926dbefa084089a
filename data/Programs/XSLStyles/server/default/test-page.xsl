<?xml version="1.0" encoding="utf-8"?>
<!--
  The page of a running test: questions (one at a time or all open ones), message pages between them,
  and the end of the run. Answers go back to /testinput in one form.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:template match="test-page" mode="title">
    <xsl:choose>
      <xsl:when test="@answer-saved = '0'">Ответ ещё не сохранён</xsl:when>
      <xsl:when test="test-stop">Тест окончен</xsl:when>
      <xsl:when test="message-out">Сообщение</xsl:when>
      <xsl:when test="@test-mode = 'list'">Вопросы</xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="concat('Вопрос ', section-out/question-out/@number)"/>
      </xsl:otherwise>
    </xsl:choose>
    <xsl:text> — </xsl:text>
    <xsl:call-template name="title-text"><xsl:with-param name="text" select="test"/></xsl:call-template>
  </xsl:template>

  <xsl:template match="test-page" mode="topbar">
    <xsl:choose>
      <xsl:when test="test-stop">
        <xsl:call-template name="account-nav"/>
      </xsl:when>
      <xsl:when test="normalize-space(user)">
        <div class="who">
          <span class="who-name"><xsl:apply-templates select="user" mode="full-name"/></span>
        </div>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- A page turn whose answers the server could not write to its disk yet: the page asks for the
       run's page again until they are written, and then it is the next page. -->
  <xsl:template match="test-page[@answer-saved = '0']" mode="head">
    <meta http-equiv="refresh" content="3;url=/testview"/>
  </xsl:template>

  <xsl:template match="test-page[@answer-saved = '0']" mode="body" priority="1">
    <main id="content" class="page medium">
      <section class="card run-end waiting answer-waiting" aria-labelledby="waiting-title">
        <h1 id="waiting-title">Ответ ещё не сохранён</h1>
        <p class="end-test-name"><bdi><xsl:value-of select="test"/></bdi></p>
        <p class="callout end-waiting" role="status">
          <xsl:choose>
            <xsl:when test="@save-trouble = 'no-space'">На диске сервера закончилось место, поэтому ваш ответ пока
              не записан.</xsl:when>
            <xsl:when test="@save-trouble = 'no-access'">У сервера нет доступа к файлу, в который он записывает
              ответы, поэтому ваш ответ пока не записан.</xsl:when>
            <xsl:otherwise>Сервер пока не может записать ваш ответ на диск.</xsl:otherwise>
          </xsl:choose>
          Ответ не потерян: не закрывайте эту страницу и не отправляйте его ещё раз. Страница обновится сама и
          покажет следующую, как только ответ будет сохранён. Если ожидание затянулось, сообщите
          администратору.</p>
      </section>
    </main>
  </xsl:template>

  <!-- The end of a run whose result the server could not store yet: the page asks for itself again
       until the server has stored it. -->
  <xsl:template match="test-page[test-stop and @result-saved = '0']" mode="head">
    <meta http-equiv="refresh" content="3"/>
  </xsl:template>

  <xsl:template match="test-page[test-stop]" mode="body">
    <xsl:apply-templates select="test-stop"/>
  </xsl:template>

  <xsl:template match="test-page" mode="body">
    <xsl:variable name="limited" select="boolean(summary/test-time/total)"/>
    <xsl:call-template name="run-status">
      <xsl:with-param name="limited" select="$limited"/>
    </xsl:call-template>
    <main id="content" class="page run run-{@test-mode}">
      <h1 class="run-test-name"><bdi><xsl:value-of select="test"/></bdi></h1>
      <form class="run-form" method="post" action="/testinput" accept-charset="UTF-8" autocomplete="off">
        <xsl:call-template name="token-field"/>
        <xsl:choose>
          <xsl:when test="message-out">
            <xsl:apply-templates select="message-out"/>
          </xsl:when>
          <xsl:otherwise>
            <xsl:apply-templates select="section-out" mode="run"/>
          </xsl:otherwise>
        </xsl:choose>
        <xsl:call-template name="run-actions"/>
      </form>
    </main>
    <xsl:if test="$limited">
      <xsl:call-template name="countdown-script"/>
    </xsl:if>
  </xsl:template>

  <!-- Time left and progress, kept in view while the examinee scrolls. -->
  <xsl:template name="run-status">
    <xsl:param name="limited"/>
    <xsl:variable name="s" select="summary"/>
    <xsl:variable name="show-time" select="$limited and $run-time-left = '1'"/>
    <xsl:if test="$limited or $run-question-info = '1' or $run-section-info = '1' or $run-rating-info = '1'">
      <div class="run-status">
        <div class="run-status-inner">
          <xsl:if test="$limited">
            <xsl:variable name="left">
              <xsl:call-template name="seconds-of"><xsl:with-param name="t" select="$s/test-time/left"/></xsl:call-template>
            </xsl:variable>
            <div id="countdown" class="countdown" role="timer" aria-label="Осталось времени" data-left="{$left}">
              <xsl:attribute name="class">
                <xsl:text>countdown</xsl:text>
                <xsl:if test="$left &lt;= 300"> warn</xsl:if>
                <xsl:if test="$left &lt;= 60"> danger</xsl:if>
              </xsl:attribute>
              <xsl:if test="not($show-time)"><xsl:attribute name="hidden">hidden</xsl:attribute></xsl:if>
              <svg class="icon" viewBox="0 0 24 24" width="20" height="20" aria-hidden="true" focusable="false">
                <circle cx="12" cy="13" r="8" fill="none" stroke="currentColor" stroke-width="2"/>
                <path d="M12 9v4l2.5 2.5M9 2h6" fill="none" stroke="currentColor" stroke-width="2"
                      stroke-linecap="round"/>
              </svg>
              <span class="countdown-label">Осталось</span>
              <span class="countdown-value">
                <xsl:call-template name="clock"><xsl:with-param name="seconds" select="$left"/></xsl:call-template>
              </span>
            </div>
          </xsl:if>
          <xsl:if test="$run-question-info = '1'">
            <xsl:apply-templates select="$s/questions" mode="progress"/>
          </xsl:if>
          <xsl:if test="$run-section-info = '1'">
            <p class="run-figure run-sections">
              <span class="run-figure-label">Разделы </span>
              <xsl:value-of select="concat($s/sections/answered, ' из ', $s/sections/count)"/>
            </p>
          </xsl:if>
          <xsl:if test="$run-rating-info = '1'">
            <p class="run-figure run-rating">
              <span class="run-figure-label">Баллы </span>
              <xsl:value-of select="concat($s/rating/current, ' из ', $s/rating/max)"/>
            </p>
          </xsl:if>
        </div>
      </div>
    </xsl:if>
  </xsl:template>

  <xsl:template match="questions" mode="progress">
    <xsl:variable name="percent">
      <xsl:choose>
        <xsl:when test="number(count) &gt; 0">
          <xsl:value-of select="round(100 * number(answered) div number(count))"/>
        </xsl:when>
        <xsl:otherwise>0</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <div class="run-progress">
      <p class="run-figure" id="progress-label">
        <span class="run-figure-label">Отвечено </span>
        <xsl:value-of select="concat(answered, ' из ', count)"/>
      </p>
      <div class="progress" role="progressbar" aria-labelledby="progress-label" aria-valuemin="0"
           aria-valuemax="{count}" aria-valuenow="{answered}">
        <span class="progress-fill" style="width: {$percent}%"></span>
      </div>
    </div>
  </xsl:template>

  <!-- Questions -->

  <xsl:template match="section-out" mode="run">
    <section class="run-section">
      <xsl:if test="$run-section-name = '1' and normalize-space(section-name)">
        <h2 class="section-title"><bdi><xsl:value-of select="section-name"/></bdi></h2>
      </xsl:if>
      <xsl:apply-templates select="question-out" mode="run"/>
    </section>
  </xsl:template>

  <xsl:template match="question-out" mode="run">
    <xsl:variable name="kind" select="string(descendant::answ-input[1]/@type)"/>
    <article class="card question" aria-labelledby="question-{@number}">
      <header class="question-head">
        <h3 class="question-number" id="question-{@number}">
          <xsl:value-of select="concat('Вопрос ', @number)"/>
        </h3>
        <p class="question-hint">
          <xsl:choose>
            <xsl:when test="$kind = 'single'">Выберите один ответ</xsl:when>
            <xsl:when test="$kind = 'check'">Выберите все верные ответы</xsl:when>
            <xsl:when test="$kind = 'number'">Введите число</xsl:when>
            <xsl:when test="$kind = 'box'">Выберите пару для каждого пункта</xsl:when>
            <xsl:otherwise>Введите ответ</xsl:otherwise>
          </xsl:choose>
        </p>
      </header>
      <xsl:apply-templates select="custom-out | free-out"/>
    </article>
  </xsl:template>

  <xsl:template match="message-out">
    <article class="card message" aria-label="Сообщение">
      <div class="content"><xsl:copy-of select="node()"/></div>
    </article>
  </xsl:template>

  <xsl:template name="run-actions">
    <div class="actions run-actions">
      <button class="button primary" type="submit" name="CMD/NEXT" value="1">
        <xsl:choose>
          <xsl:when test="message-out">Продолжить</xsl:when>
          <xsl:when test="@test-mode = 'list'">Отправить ответы</xsl:when>
          <xsl:otherwise>Ответить</xsl:otherwise>
        </xsl:choose>
      </button>
      <!-- Skipping moves to another question; a list page has none to move to, and a message page
           has nothing to skip, so both leave the button out. -->
      <xsl:if test="$skipbtn = '1' and section-out and @test-mode != 'list'">
        <button class="button" type="submit" name="CMD/SKIP" value="1">Пропустить</button>
      </xsl:if>
    </div>
  </xsl:template>

  <!-- When the time is up, sends the run form with what is chosen on the page, so that those answers
       count: the server takes a post that comes within a few seconds after the limit. form.submit()
       leaves out the submit button, so CMD/NEXT goes as a hidden field. A page without the run form
       asks for the page again instead, a second late so that the server's own clock ends the run
       first. -->
  <xsl:template name="countdown-script">
    <script>
(function () {
  var box = document.getElementById('countdown');
  var value = box.querySelector('.countdown-value');
  var deadline = Date.now() + Number(box.getAttribute('data-left')) * 1000;
  function pad(n) { return (n &gt; 9 ? '' : '0') + n; }
  function send(form) {
    var next = document.createElement('input');
    next.type = 'hidden';
    next.name = 'CMD/NEXT';
    next.value = '1';
    form.appendChild(next);
    form.submit();
  }
  function tick() {
    var ms = deadline - Date.now();
    var left = Math.max(0, Math.ceil(ms / 1000));
    var h = Math.floor(left / 3600), m = Math.floor(left / 60) % 60, s = left % 60;
    value.textContent = (h &gt; 0 ? h + ':' : '') + pad(m) + ':' + pad(s);
    box.classList.toggle('warn', left &lt;= 300);
    box.classList.toggle('danger', left &lt;= 60);
    var form = document.querySelector('form.run-form');
    if (ms &lt;= 0 &amp;&amp; form) { send(form); return; }
    if (ms &lt;= -1000) { location.replace('/testview'); return; }
    setTimeout(tick, 250);
  }
  tick();
})();
</script>
  </xsl:template>

  <!-- End of the run -->

  <xsl:template match="test-stop">
    <xsl:variable name="page" select=".."/>
    <xsl:variable name="reason" select="local-name(*[1])"/>
    <main id="content" class="page medium">
      <section class="card run-end end-{$reason}" aria-labelledby="end-title">
        <xsl:if test="$page/@result-saved = '0'">
          <xsl:attribute name="class"><xsl:value-of select="concat('card run-end end-', $reason, ' waiting')"/></xsl:attribute>
        </xsl:if>
        <div class="end-icon" aria-hidden="true">
          <svg viewBox="0 0 24 24" width="32" height="32" focusable="false" fill="none" stroke="currentColor"
               stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round">
            <xsl:choose>
              <xsl:when test="$reason = 'time-out'">
                <circle cx="12" cy="13" r="8"/>
                <path d="M12 9v4l2.5 2.5M9 2h6"/>
              </xsl:when>
              <xsl:when test="$reason = 'user-stop'">
                <rect x="7" y="7" width="10" height="10" rx="1.5"/>
              </xsl:when>
              <xsl:otherwise>
                <path d="M5 12.5l4.5 4.5L19 7.5"/>
              </xsl:otherwise>
            </xsl:choose>
          </svg>
        </div>
        <h1 id="end-title">
          <xsl:choose>
            <xsl:when test="$reason = 'time-out'">Время вышло</xsl:when>
            <xsl:when test="$reason = 'user-stop'">Тест прерван</xsl:when>
            <xsl:otherwise>Тест завершён</xsl:otherwise>
          </xsl:choose>
        </h1>
        <p class="end-test-name"><bdi><xsl:value-of select="$page/test"/></bdi></p>
        <xsl:choose>
          <!-- Nothing is claimed or counted before the result is stored, and nothing leads away. -->
          <xsl:when test="$page/@result-saved = '0'">
            <p class="callout end-waiting" role="status">Ответы приняты, но результат ещё не сохранён. Не закрывайте
              эту страницу: она обновится сама, когда результат будет сохранён.</p>
          </xsl:when>
          <xsl:otherwise>
            <p class="lead">
              <xsl:choose>
                <xsl:when test="$reason = 'time-out'">Отведённое на тест время закончилось. Засчитаны ответы, данные
                  до этого момента.</xsl:when>
                <xsl:when test="$reason = 'user-stop'">Тест остановлен до окончания. Засчитаны ответы, данные до
                  остановки.</xsl:when>
                <xsl:otherwise>Вы ответили на все вопросы. Ответы приняты.</xsl:otherwise>
              </xsl:choose>
            </p>
            <xsl:call-template name="summary-stats">
              <xsl:with-param name="summary" select="$page/summary"/>
              <xsl:with-param name="questions" select="$end-question-info"/>
              <xsl:with-param name="sections" select="$end-section-info"/>
              <xsl:with-param name="rating" select="$end-rating-info"/>
              <xsl:with-param name="time" select="$end-time-info"/>
              <xsl:with-param name="mark" select="$end-mark"/>
            </xsl:call-template>
            <div class="actions">
              <a class="button primary" href="/home">К списку тестов</a>
              <a class="button" href="/results">Мои результаты</a>
            </div>
          </xsl:otherwise>
        </xsl:choose>
      </section>
    </main>
  </xsl:template>

</xsl:stylesheet>
